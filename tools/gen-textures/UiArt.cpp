/*
 * Paints the interface pictures: buttons, panels, the shot clock, the gift, the badge, the lock
 * and a soft disc. Depth comes from the order of fills, mostly a shadow first, then a darker body,
 * then a lighter face and a highlight. Button and Panel measure the canvas and fit themselves to
 * it, while the others use fixed coordinates on a canvas 100 units wide. The clock is split into
 * three pictures that share one centre, so they line up when stacked.
 */
#include "UiArt.h"

#include <cmath>
#include <numbers>

namespace pb::gentextures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The shared body of the coloured buttons; each public function only picks the base colour, and
// all the other tones are derived from it.
void Button(Canvas& c, Color base) {
    const Vec2 size = c.size();
    // Shifting the middle up and shrinking the half height leaves room below for the lip and
    // shadow. On 320 × 128 units the face spans y 12 to 108, the lip reaches 114 and the shadow
    // shape 117. The margins are fixed, so a canvas of 32 units or less in height would leave no
    // face.
    const Vec2 m{size.x * 0.5f, size.y * 0.5f - 4};
    const Vec2 half{size.x * 0.5f - 10, size.y * 0.5f - 16};
    // A radius equal to the half height turns the short ends into half circles.
    const float r = half.y;
    c.Fill(Shape::RoundedRect(m + Vec2{0, 9}, half, r), Hex(0x000000, 0.22f), 1.0f, 4.0f);
    c.Fill(Shape::RoundedRect(m + Vec2{0, 6}, half, r), Shade(base, -0.3f));
    const Shape face = Shape::RoundedRect(m, half, r);
    c.Fill(face, Paint::Linear({0, m.y - half.y}, {0, m.y + half.y},
                               {{0.0f, Shade(base, 0.22f)}, {1.0f, Shade(base, -0.06f)}}));
    // Gloss on the upper half, inset from the edge.
    const Shape gloss = Shape::RoundedRect({m.x, m.y - half.y * 0.45f},
                                           {half.x - r * 0.45f, half.y * 0.42f}, r * 0.42f);
    c.Fill(gloss, Paint::Linear({0, m.y - half.y}, {0, m.y},
                                {{0.0f, Hex(0xffffff, 0.4f)}, {1.0f, Hex(0xffffff, 0.05f)}}));
    c.Fill(face.Subtract(face.Offset(-2.5f)), Shade(base, -0.2f), 0.6f);
}

// Margins and corner radius are fixed in units, so panels of different shapes get equal borders.
// On 512 × 384 the body spans y 20 to 352, leaving 32 below for the shadow, which is moved 10
// down.
void Panel(Canvas& c, Color top, Color bottom, Color rim) {
    const Vec2 size = c.size();
    const Vec2 m{size.x * 0.5f, size.y * 0.5f - 6};
    const Vec2 half{size.x * 0.5f - 22, size.y * 0.5f - 26};
    c.Fill(Shape::RoundedRect(m + Vec2{0, 10}, half, 36), Hex(0x000000, 0.3f), 1.0f, 12.0f);
    const Shape body = Shape::RoundedRect(m, half, 36);
    // Fills the whole body with the rim colour; the next fill is 5 units smaller and leaves that
    // much showing. The dark panel's inner colours are translucent, so the rim colour also shines
    // through them slightly.
    c.Fill(body, rim);
    c.Fill(body.Offset(-5),
           Paint::Linear({0, m.y - half.y}, {0, m.y + half.y}, {{0.0f, top}, {1.0f, bottom}}));
    // A faint inner highlight along the top edge gives the panel some thickness.
    c.Fill(body.Offset(-5).Subtract(body.Offset(-8).Translated({0, 3})), Hex(0xffffff, 0.35f));
}

// Shared by the frame, the fill and the back. It lies below the middle of the canvas to make room
// for the crown, so a radial fill has to turn around this point and not the picture's centre.
constexpr Vec2 kClockCentre{50, 55};
constexpr float kClockFace = 33.0f;

// A wrapped present: box, lid, ribbons and bow.
void GiftAt(Canvas& c, Vec2 o, float s) {
    // Maps the gift's own coordinates to the canvas. It scales positions only, so each size and
    // radius below has to be multiplied by s separately.
    auto at = [&](float x, float y) { return Vec2{o.x + x * s, o.y + y * s}; };
    const Color red = Hex(0xf4475b);
    const Color gold = Hex(0xffcf3f);
    c.Fill(Shape::Ellipse(at(0, 44), Vec2{38, 6} * s), Hex(0x000000, 0.25f), 1.0f, 3.0f * s);
    const Shape body = Shape::RoundedRect(at(0, 20), Vec2{31, 24} * s, 4 * s);
    c.Fill(body,
           Paint::Linear(at(-31, 0), at(31, 0),
                         {{0.0f, Shade(red, -0.15f)}, {0.55f, red}, {1.0f, Shade(red, -0.3f)}}));
    // The lid throws a shadow onto the box.
    c.Fill(body.Intersect(Shape::RoundedRect(at(0, 0), Vec2{31, 6} * s, 0)), Hex(0x000000, 0.18f));
    // The lid spans -15 to 3 and is painted over the shade, which reaches down to 6. Only the
    // strip from 3 to 6 stays visible, just under the lid.
    const Shape lid = Shape::RoundedRect(at(0, -6), Vec2{36, 9} * s, 4 * s);
    c.Fill(lid, Paint::Linear(at(0, -15), at(0, 3),
                              {{0.0f, Shade(red, 0.2f)}, {1.0f, Shade(red, -0.1f)}}));
    const Paint ribbon = Paint::Linear(
        at(-6, 0), at(6, 0),
        {{0.0f, Shade(gold, -0.15f)}, {0.4f, Shade(gold, 0.3f)}, {1.0f, Shade(gold, -0.2f)}});
    c.Fill(Shape::RoundedRect(at(0, 20), Vec2{6, 24} * s, 0), ribbon);
    c.Fill(Shape::RoundedRect(at(0, -6), Vec2{6.5f, 9} * s, 0), ribbon);
    // Bow: two loops and two tails around a knot.
    for (float side : {-1.0f, 1.0f}) {
        // Loop and hole are both turned at the origin and then moved by the same amounts, so they
        // stay concentric. The side factor mirrors place and tilt together.
        const Shape loop = Shape::Ellipse({0, 0}, Vec2{15, 8.5f} * s)
                               .Transformed({0, 0}, side * -28.0f)
                               .Translated(at(side * 13, -20));
        const Shape hole = Shape::Ellipse({0, 0}, Vec2{6, 2.2f} * s)
                               .Transformed({0, 0}, side * -28.0f)
                               .Translated(at(side * 13, -20));
        // A slightly larger dark copy underneath serves as the outline. It is solid, so it also
        // shows through the half-opaque hole.
        c.Fill(loop.Offset(1.2f * s), Shade(gold, -0.4f));
        c.Fill(loop.Subtract(hole),
               Paint::Linear(at(0, -30), at(0, -10),
                             {{0.0f, Shade(gold, 0.35f)}, {1.0f, Shade(gold, -0.1f)}}));
        c.Fill(hole, Shade(gold, -0.35f), 0.5f);
        // A tail hanging from the knot over the lid.
        const Shape tail = Shape::Polygon(
            {at(side * 2, -16), at(side * 12, -4), at(side * 8, -1), at(side * 1, -12)});
        c.Fill(tail.Offset(1.0f * s), Shade(gold, -0.4f));
        c.Fill(tail, Shade(gold, 0.1f));
    }
    // The knot comes after both sides, because it hides where the loops and tails meet.
    c.Fill(Shape::RoundedRect(at(0, -17), Vec2{6.5f, 6} * s, 3 * s), Shade(gold, -0.05f));
    c.Fill(Shape::RoundedRect(at(-1, -19), Vec2{3, 2} * s, 1.5f * s), Hex(0xffffff, 0.45f));
    // Shine on the box's upper left.
    c.Fill(body.Intersect(Shape::RoundedRect(at(-22, 16), Vec2{3, 14} * s, 3 * s)),
           Hex(0xffffff, 0.22f));
}

// Strokes of the word "NEW" (41 × 14 units at scale 1), centred on `centre` and turned by
// `degrees`.
void Letters(Canvas& c, Vec2 centre, float s, float degrees, Color ink, float weight) {
    const float a = degrees * kPi / 180.0f;
    // Moves the word's middle to the origin, scales, turns and then places it, so it turns about
    // its own centre. With y downwards a negative angle lifts the right end: at scale 1.4 and -12
    // degrees it rises by about 6 units.
    auto p = [&](float x, float y) {
        const Vec2 q{(x - 20.5f) * s, (y - 7.0f) * s};
        return centre +
               Vec2{q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
    };
    // The weight is not multiplied by the scale, so strokes keep their thickness when the word
    // grows.
    auto stroke = [&](Vec2 a, Vec2 b) { c.Fill(Shape::Capsule(a, b, weight), ink); };
    stroke(p(0, 14), p(0, 0));  // N
    stroke(p(0, 0), p(9, 14));
    stroke(p(9, 14), p(9, 0));
    stroke(p(15, 0), p(15, 14));  // E
    stroke(p(15, 0), p(23, 0));
    stroke(p(15, 7), p(21.5f, 7));
    stroke(p(15, 14), p(23, 14));
    stroke(p(28, 0), p(31, 14));  // W
    stroke(p(31, 14), p(34.5f, 4));
    stroke(p(34.5f, 4), p(38, 14));
    stroke(p(38, 14), p(41, 0));
}

}  // namespace

void DrawButtonWhite(Canvas& c) { Button(c, Hex(0xeef1f5)); }
void DrawButtonGreen(Canvas& c) { Button(c, Hex(0x44c767)); }
void DrawButtonOrange(Canvas& c) { Button(c, Hex(0xff9f1c)); }
void DrawButtonBlue(Canvas& c) { Button(c, Hex(0x3b9dff)); }
void DrawButtonRed(Canvas& c) { Button(c, Hex(0xf2545b)); }

void DrawPanel(Canvas& c) { Panel(c, Hex(0xffffff), Hex(0xe9eef4), Hex(0xc9d3de)); }
void DrawPanelDark(Canvas& c) {
    Panel(c, Hex(0x2d3b55, 0.94f), Hex(0x1c2638, 0.94f), Hex(0x5c6f8f));
}
void DrawPanelTall(Canvas& c) { Panel(c, Hex(0xffffff), Hex(0xe9eef4), Hex(0xc9d3de)); }

void DrawClockFrame(Canvas& c) {
    const Vec2 m = kClockCentre;
    const Color metal = Hex(0xffffff);
    const Color edge = Hex(0x98a4b3);
    // Crown and side button, then the case ring, then the ticks of the dial.
    c.Fill(Shape::RoundedRect({50, 14}, {5, 6}, 2).Union(Shape::RoundedRect({50, 9}, {10, 4}, 3)),
           Paint::Linear({40, 0}, {60, 0},
                         {{0.0f, Hex(0xd7dde5)}, {0.5f, metal}, {1.0f, Hex(0xb7c1cd)}}));
    // The offset from the clock's centre is 29 right and 29 up, which matches the turn of 45
    // degrees.
    c.Fill(Shape::RoundedRect({0, 0}, {4, 6}, 2).Transformed({0, 0}, 45).Translated({79, 26}),
           Hex(0xd7dde5));
    c.Fill(Shape::Ring(m + Vec2{0, 2}, 38, 10), Hex(0x000000, 0.25f), 1.0f, 2.0f);
    c.Fill(Shape::Ring(m, 38, 11), edge);
    c.Fill(Shape::Ring(m, 38, 8),
           Paint::Linear({0, 15}, {0, 95}, {{0.0f, metal}, {1.0f, Hex(0xdfe4ea)}}));
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 30.0f * kPi / 180.0f;
        // Sine for x and negative cosine for y start at the top and run clockwise: step 0 points
        // up and step 3 to the right.
        const Vec2 dir{std::sin(a), -std::cos(a)};
        // Each third tick starts further in, so it is 5 units long instead of 2.5. All end at
        // 29.5, inside the face radius of 33.
        const float inner = i % 3 == 0 ? 24.5f : 27.0f;
        // Grey, so the ticks show over the white fill as well as over the dim face.
        c.Fill(Shape::Capsule(m + dir * inner, m + dir * 29.5f, i % 3 == 0 ? 1.8f : 1.2f),
               Hex(0x8d99a8, 0.85f));
    }
    c.Fill(Shape::Circle(m, 3.2f), edge);
    c.Fill(Shape::Circle(m, 2.0f), metal);
}

void DrawClockFill(Canvas& c) { c.Fill(Shape::Circle(kClockCentre, kClockFace), Hex(0xffffff)); }

void DrawClockBack(Canvas& c) {
    // One unit wider than the fill, so the fill's edge has the dim face behind it all round.
    c.Fill(Shape::Circle(kClockCentre, kClockFace + 1), Hex(0x000000, 0.35f));
}

void DrawGift(Canvas& c) { GiftAt(c, {50, 46}, 1.0f); }

void DrawGiftLight(Canvas& c) {
    const Vec2 m{50, 50};
    // Rays alternate wide and narrow, fading outward; a warm glow sits in the middle.
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees make a full turn. The half widths of 7 and 4 degrees leave
        // gaps of 11.5 between rays.
        const float a = static_cast<float>(i) * 22.5f * kPi / 180.0f;
        const float w = (i % 2 == 0 ? 7.0f : 4.0f) * kPi / 180.0f;
        const Shape ray = Shape::Polygon({m, m + Vec2{std::cos(a - w), std::sin(a - w)} * 52.0f,
                                          m + Vec2{std::cos(a + w), std::sin(a + w)} * 52.0f});
        // The fade ends at radius 49 while the rays reach 52, so their straight outer ends are
        // already invisible.
        c.Fill(ray, Paint::Radial(m, 49,
                                  {{0.0f, Hex(0xfff6c8, 0.9f)},
                                   {0.6f, Hex(0xffe27a, 0.4f)},
                                   {1.0f, Hex(0xffd34d, 0.0f)}}));
    }
    c.Fill(Shape::Circle(m, 34), Paint::Radial(m, 34,
                                               {{0.0f, Hex(0xffffff, 0.95f)},
                                                {0.45f, Hex(0xfff3b0, 0.6f)},
                                                {1.0f, Hex(0xffe27a, 0.0f)}}));
}

void DrawBadgeNew(Canvas& c) {
    const Vec2 m{50, 50};
    const Shape burst = Shape::Star(m, 14, 46, 39).Offset(1.5f);
    c.Fill(burst.Translated({0, 2.5f}), Hex(0x000000, 0.25f), 1.0f, 2.0f);
    c.Fill(burst, Hex(0xb3122a));
    // The smaller burst leaves 3 units of the dark one visible as a rim.
    c.Fill(burst.Offset(-3),
           Paint::Linear({0, 8}, {0, 92}, {{0.0f, Hex(0xff6b6b)}, {1.0f, Hex(0xe3263e)}}));
    // The word, tilted a little, with a darker drop under it.
    Letters(c, {50, 53}, 1.4f, -12.0f, Hex(0x8f0c20, 0.8f), 3.6f);
    // The same word again, 2 units higher than the dark copy. The order matters, as the dark one
    // would otherwise cover the white.
    Letters(c, {50, 51}, 1.4f, -12.0f, Hex(0xffffff), 3.6f);
}

void DrawLock(Canvas& c) {
    const Color gold = Hex(0xffc93c);
    // The straight legs sit at 50 ± 17, under the ends of the arc, and are 8 wide like it. They
    // run down to y 54, and the body, which starts at 43 and is painted later, hides their lower
    // ends.
    c.Fill(Shape::Arc({50, 40}, 17, 8, 180, 360)
               .Union(Shape::RoundedRect({33, 46}, {4, 8}, 0))
               .Union(Shape::RoundedRect({67, 46}, {4, 8}, 0)),
           Paint::Linear({30, 0}, {70, 0},
                         {{0.0f, Hex(0x9aa5b2)}, {0.45f, Hex(0xeef2f6)}, {1.0f, Hex(0x8893a0)}}));
    const Shape body = Shape::RoundedRect({50, 65}, {27, 22}, 6);
    c.Fill(body.Translated({0, 2.5f}), Hex(0x000000, 0.25f), 1.0f, 2.0f);
    c.Fill(body, Shade(gold, -0.4f));
    c.Fill(
        body.Offset(-2.2f),
        Paint::Linear({0, 45}, {0, 86}, {{0.0f, Shade(gold, 0.3f)}, {1.0f, Shade(gold, -0.12f)}}));
    c.Fill(Shape::Circle({50, 61}, 6)
               .Union(Shape::Polygon({{46, 63}, {54, 63}, {55.5f, 76}, {44.5f, 76}})),
           Hex(0x6b4a06));
    // The strip is slightly wider than the inner body, so the intersection trims it at the sides
    // and top and keeps it off the dark rim.
    c.Fill(body.Offset(-2.2f).Intersect(Shape::RoundedRect({50, 49}, {25, 4}, 2)),
           Hex(0xffffff, 0.3f));
}

void DrawSoftCircle(Canvas& c) {
    // Alpha reaches zero exactly at the circle's radius of 48, so there is no visible edge. The
    // middle stop at 0.6 keeps the centre fuller than a straight fade would.
    c.Fill(Shape::Circle({50, 50}, 48), Paint::Radial({50, 50}, 48,
                                                      {{0.0f, Hex(0xffffff, 1.0f)},
                                                       {0.5f, Hex(0xffffff, 0.6f)},
                                                       {1.0f, Hex(0xffffff, 0.0f)}}));
}

}  // namespace pb::gentextures
