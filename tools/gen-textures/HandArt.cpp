/*
 * Draws four poses of a pointing hand over a touch point. Parts builds the hand's shapes, Hand
 * paints them from back to front, and the poses differ in tip position, scale and shadow offset,
 * the last two growing together as the hand lifts. Glow and rings are painted before the hand, so
 * the finger covers them.
 */
#include "HandArt.h"

namespace pb::gentextures {
namespace {

constexpr Vec2 kTouch{36, 25};
const Color kOutline = Hex(0x2b3340);

struct HandParts {
    Shape finger;
    Shape palm;
    Shape knuckles[3];
    Shape thumb;
    Shape cuff;
};

// The hand upright with the fingertip at the origin, then turned to point up and left.
HandParts Parts(Vec2 tip, float scale) {
    // Scaling and turning about the origin, where the fingertip lies, and moving only afterwards
    // keeps the tip on `tip` at any scale.
    auto place = [&](const Shape& s) {
        return s.Transformed({0, 0}, -22.0f, {scale, scale}).Translated(tip);
    };
    return {place(Shape::Capsule({0, 6}, {0, 30}, 6.2f)),
            place(Shape::RoundedRect({9, 45}, {15, 13}, 9)),
            {place(Shape::Capsule({9.5f, 33}, {9.5f, 37}, 5.6f)),
             place(Shape::Capsule({18.5f, 35}, {18.5f, 39}, 5.3f)),
             place(Shape::Capsule({26, 38.5f}, {26, 42}, 4.6f))},
            place(Shape::Capsule({-9, 40}, {-3, 52}, 5.2f)),
            place(Shape::RoundedRect({10, 64}, {13.5f, 7}, 3))};
}

void Hand(Canvas& c, Vec2 tip, float scale, float shadowOffset) {
    const HandParts h = Parts(tip, scale);
    const Shape body = h.finger.Union(h.palm)
                           .Union(h.knuckles[0])
                           .Union(h.knuckles[1])
                           .Union(h.knuckles[2])
                           .Union(h.thumb);
    // Shadow and outline use one union: filled part by part, the translucent shadow would darken
    // wherever parts overlap.
    const Shape all = body.Union(h.cuff);
    // The hand floats above the screen: a soft shadow that drifts further as it lifts.
    c.Fill(all.Translated({shadowOffset, shadowOffset * 1.2f}), Hex(0x000000, 0.25f), 1.0f, 2.5f);
    c.Fill(all.Offset(2.2f), kOutline);
    const Paint skin = Paint::Linear(tip, tip + Vec2{20, 50} * scale,
                                     {{0.0f, Hex(0xffffff)}, {1.0f, Hex(0xdfe5ec)}});
    c.Fill(h.thumb, skin);
    c.Fill(h.palm, skin);
    // Each curled finger gets its own outline so the knuckles read as separate fingers.
    for (int i = 2; i >= 0; --i) {
        // Counting down leaves the knuckle next to the pointing finger on top of its neighbours.
        c.Fill(h.knuckles[i].Offset(1.4f), kOutline);
        c.Fill(h.knuckles[i], skin);
    }
    // Clipped to the palm, so this line appears just where the finger crosses it; the outer
    // outline is already drawn.
    c.Fill(h.finger.Offset(1.4f).Intersect(h.palm.Offset(1.0f)), kOutline);
    c.Fill(h.finger, skin);
    // The gradient runs down the picture, not along the turned hand: the turn takes the cuff's
    // centre from (10, 64) to about (33, 56).
    c.Fill(h.cuff, Paint::Linear(tip + Vec2{0, 40} * scale, tip + Vec2{0, 56} * scale,
                                 {{0.0f, Hex(0x4aa3ff)}, {1.0f, Hex(0x2a78d6)}}));
    // A nail and a crease hint at the finger's shape.
    c.Fill(Shape::Ellipse({0, 0}, Vec2{3.2f, 3.6f} * scale)
               .Transformed({0, 0}, -22.0f)
               .Translated(tip + Vec2{-0.2f, 4.5f} * scale),
           Hex(0xc9d2dc), 0.9f);
}

void Ripple(Canvas& c, float radius, float width, float alpha) {
    c.Fill(Shape::Ring(kTouch, radius, width), Hex(0xffffff, alpha));
    // Cutting out the middle 40% keeps a white core: at width 3, blue covers 0.9 on each side of
    // 1.2 units of white.
    c.Fill(Shape::Ring(kTouch, radius, width).Subtract(Shape::Ring(kTouch, radius, width * 0.4f)),
           Hex(0x3b9dff, alpha * 0.6f));
}

void TouchGlow(Canvas& c, float radius, float alpha) {
    c.Fill(
        Shape::Circle(kTouch, radius),
        Paint::Radial(kTouch, radius, {{0.0f, Hex(0xffffff, alpha)}, {1.0f, Hex(0xffffff, 0.0f)}}));
}

}  // namespace

void DrawHandHover(Canvas& c) { Hand(c, kTouch + Vec2{7, 9}, 0.9f, 6.0f); }

void DrawHandPress(Canvas& c) {
    TouchGlow(c, 12, 0.9f);
    Ripple(c, 9, 3, 0.95f);
    Hand(c, kTouch, 0.84f, 2.0f);
}

void DrawHandHold(Canvas& c) {
    TouchGlow(c, 16, 0.95f);
    Ripple(c, 14, 3.5f, 0.9f);
    Ripple(c, 22, 2.5f, 0.45f);
    Hand(c, kTouch, 0.83f, 1.8f);
}

void DrawHandRelease(Canvas& c) {
    Ripple(c, 21, 2.0f, 0.35f);
    TouchGlow(c, 10, 0.5f);
    Hand(c, kTouch + Vec2{4, 5}, 0.87f, 4.0f);
}

}  // namespace pb::gentextures
