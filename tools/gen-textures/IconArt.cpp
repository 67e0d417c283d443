/*
 * Builds menu glyphs from simple shapes and paints them alone or on a round button. ShapeOf gives
 * a glyph's silhouette in a 100-unit square centred on (50, 50); GlyphLayer scales and moves it,
 * then paints shadow, white body and the coloured details in that order. Both public functions go
 * through GlyphLayer, so a change to a silhouette shows in the plain icon and on the button alike.
 * A new glyph needs a case in ShapeOf and in StyleOf, and one in Details if it has inner colour.
 */
#include "IconArt.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace pb::gentextures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Screen y points down, so angles grow clockwise from +x: 90 is straight below the centre and 270
// straight above, as in Shape::Arc.
Vec2 OnCircle(Vec2 centre, float radius, float degrees) {
    const float a = degrees * kPi / 180.0f;
    return centre + Vec2{std::cos(a), std::sin(a)} * radius;
}

Shape Speaker() {
    // The offset on the cone rounds its corners to match the box, which spans x 24 to 38 and so
    // overlaps the cone's narrow end at 34.
    return Shape::RoundedRect({31, 50}, {7, 10}, 2.5f)
        .Union(Shape::Polygon({{34, 40}, {52, 25}, {52, 75}, {34, 60}}).Offset(1.5f));
}

Shape Heart() {
    const Shape lobes = Shape::Circle({37.5f, 40}, 15.5f).Union(Shape::Circle({62.5f, 40}, 15.5f));
    // The side points sit on the lobes' circles: (23.4, 46.5) is 14.1 and 6.5 from (37.5, 40), a
    // distance of 15.5. The top point (50, 38) lies where the lobes overlap, so no hole is left
    // between them. Move a lobe and these points must follow.
    return lobes.Union(Shape::Polygon({{23.4f, 46.5f}, {50, 77}, {76.6f, 46.5f}, {50, 38}}))
        .Offset(0.5f);
}

Shape GiftBox() {
    const Shape body = Shape::RoundedRect({50, 60}, {22, 17}, 3);
    const Shape lid = Shape::RoundedRect({50, 39}, {26, 7}, 3);
    // The ribbon is empty space: one upright cut, and one level cut from y 44.9 to 48.1 that parts
    // the lid from the body, which otherwise overlap from 43 to 46.
    const Shape gaps = Shape::RoundedRect({50, 55}, {3.2f, 30}, 0)
                           .Union(Shape::RoundedRect({50, 46.5f}, {30, 1.6f}, 0));
    const Shape bow =
        Shape::Ellipse({0, 0}, {10, 5.5f})
            .Transformed({0, 0}, -25)
            .Translated({40, 26})
            .Union(Shape::Ellipse({0, 0}, {10, 5.5f}).Transformed({0, 0}, 25).Translated({60, 26}));
    // The bow joins after the cut, because the upright gap starts at y 25 and would slice into its
    // loops.
    return body.Union(lid).Subtract(gaps).Union(bow.Subtract(Shape::Circle({50, 29}, 3.5f)));
}

Shape Trophy() {
    const Shape cup =
        Shape::Polygon({{30, 24}, {70, 24}, {67, 44}, {59, 54}, {41, 54}, {33, 44}}).Offset(2.0f);
    // Half rings open towards the cup: 90 to 270 is the left half, -90 to 90 the right.
    const Shape handles =
        Shape::Arc({30, 36}, 9, 5, 90, 270).Union(Shape::Arc({70, 36}, 9, 5, -90, 90));
    const Shape stem = Shape::RoundedRect({50, 61}, {4, 8}, 1);
    const Shape base = Shape::RoundedRect({50, 73}, {15, 5}, 2)
                           .Union(Shape::RoundedRect({50, 78.5f}, {19, 3.5f}, 2));
    return cup.Union(handles).Union(stem).Union(base);
}

Shape Podium() {
    // The bars share a floor at y 78, centre plus half height: 52 + 26, 60 + 18, 66 + 12. Change a
    // height and its centre must move too.
    return Shape::RoundedRect({50, 52}, {10, 26}, 2.5f)
        .Union(Shape::RoundedRect({28, 60}, {10, 18}, 2.5f))
        .Union(Shape::RoundedRect({72, 66}, {10, 12}, 2.5f));
}

Shape Palette() {
    const Shape board = Shape::Ellipse({50, 50}, {31, 27}).Subtract(Shape::Circle({60, 64}, 6));
    // This circle's centre lies outside the ellipse, so it bites a notch out of the rim, while the
    // first cut is a hole inside the board.
    return board.Subtract(Shape::Circle({72, 72}, 10));
}

Shape ShapeOf(Glyph g) {
    switch (g) {
        case Glyph::Close:
            return Shape::Capsule({33, 33}, {67, 67}, 7)
                .Union(Shape::Capsule({67, 33}, {33, 67}, 7));
        case Glyph::Restart: {
            // A clockwise circle with the gap at the top and the head pointing on round.
            const Vec2 m{50, 53};
            // The arc sweeps 290 degrees, from -52 to 238, which leaves a 70 degree gap around the
            // top (270).
            const float end = 238.0f;
            const Shape arc = Shape::Arc(m, 22, 10, end - 290.0f, end);
            const Vec2 at = OnCircle(m, 22, end);
            const Vec2 out = (at - m).Normalized();
            // The outward direction turned a quarter clockwise is the direction of travel at the
            // arc's end; the head is 24 wide across the line and 14 long along it, before
            // rounding.
            const Vec2 along{-out.y, out.x};
            const Shape head =
                Shape::Polygon({at + out * 12.0f, at - out * 12.0f, at + along * 14.0f})
                    .Offset(1.5f);
            return arc.Union(head);
        }
        case Glyph::SoundOn:
            return Speaker()
                .Union(Shape::Arc({52, 50}, 11, 6, -50, 50))
                .Union(Shape::Arc({52, 50}, 22, 6, -50, 50));
        case Glyph::SoundOff:
            return Speaker()
                .Union(Shape::Capsule({61, 40}, {79, 60}, 4))
                .Union(Shape::Capsule({79, 40}, {61, 60}, 4));
        case Glyph::Themes:
            return Palette();
        case Glyph::Gift:
            return GiftBox();
        case Glyph::Like:
            return Heart();
        case Glyph::Share:
            return Shape::Capsule({64, 31}, {35, 50}, 3.5f)
                .Union(Shape::Capsule({35, 50}, {64, 69}, 3.5f))
                .Union(Shape::Circle({65, 30}, 10))
                .Union(Shape::Circle({34, 50}, 10))
                .Union(Shape::Circle({65, 70}, 10));
        case Glyph::Leaderboard:
            return Podium();
        case Glyph::Achievements:
            return Trophy();
        case Glyph::Video:
            return Shape::RoundedRect({42, 50}, {20, 16}, 5)
                .Union(Shape::Polygon({{60, 47}, {78, 35}, {78, 65}, {60, 53}}).Offset(2));
        case Glyph::Star:
            // The offset rounds the tips and adds 2.5 to the radius there, so they reach 33.5 from
            // the centre.
            return Shape::Star({50, 53}, 5, 31, 14).Offset(2.5f);
        case Glyph::Back:
            return Shape::Capsule({34, 50}, {70, 50}, 6)
                .Union(Shape::Capsule({34, 50}, {50, 34}, 6))
                .Union(Shape::Capsule({34, 50}, {50, 66}, 6));
        case Glyph::Check:
            return Shape::Capsule({30, 52}, {44, 66}, 7)
                .Union(Shape::Capsule({44, 66}, {72, 36}, 7));
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return Shape::Circle({50, 50}, 0);
}

// Extra colour inside a glyph that needs it: paint blobs on the palette, the play mark on the
// camera, the podium's number.
void Details(Canvas& c, Glyph g, Color ink, const std::function<Shape(const Shape&)>& place) {
    // `place` is the glyph's own transform, so details stay in register at any scale. `ink`
    // colours the marks that should look cut into the white; the palette's dots bring their own
    // colours.
    switch (g) {
        case Glyph::Themes: {
            const Color dots[4] = {Hex(0xff5a5a), Hex(0xffc93c), Hex(0x3aa0ff), Hex(0x4cd07d)};
            const Vec2 at[4] = {{35, 44}, {47, 34}, {61, 37}, {36, 58}};
            for (int i = 0; i < 4; ++i) c.Fill(place(Shape::Circle(at[i], 6)), dots[i]);
            break;
        }
        case Glyph::Video:
            c.Fill(place(Shape::Polygon({{37, 42}, {49, 50}, {37, 58}}).Offset(1.2f)), ink);
            break;
        case Glyph::Leaderboard:
            c.Fill(place(Shape::Capsule({50, 36}, {50, 48}, 2.2f)
                             .Union(Shape::Capsule({46, 39}, {50, 36}, 2.2f))),
                   ink);
            break;
        default:
            break;
    }
}

struct ButtonStyle {
    Color colour;
};

ButtonStyle StyleOf(Glyph g) {
    switch (g) {
        case Glyph::Close:
            return {Hex(0xf2545b)};
        case Glyph::Restart:
            return {Hex(0x44c767)};
        // Both sound glyphs share a colour, so swapping one for the other leaves the button
        // unchanged.
        case Glyph::SoundOn:
        case Glyph::SoundOff:
            return {Hex(0x3b9dff)};
        case Glyph::Themes:
            return {Hex(0xa46bff)};
        case Glyph::Gift:
            return {Hex(0xff6aa9)};
        case Glyph::Like:
            return {Hex(0xff5470)};
        case Glyph::Share:
            return {Hex(0x22c1c3)};
        case Glyph::Leaderboard:
            return {Hex(0xff9f1c)};
        case Glyph::Achievements:
            return {Hex(0xf4b400)};
        case Glyph::Video:
            return {Hex(0x7367f0)};
        case Glyph::Star:
            return {Hex(0xffb300)};
        case Glyph::Back:
            return {Hex(0x5f7189)};
        case Glyph::Check:
            return {Hex(0x44c767)};
    }
    return {Hex(0x888888)};
}

void GlyphLayer(Canvas& c, Glyph g, Vec2 at, float scale, Color shadow, Color ink) {
    const auto place = [&](const Shape& shape) {
        // Scales about the glyph's centre, then moves that centre to `at`. On a button, with scale
        // 0.78 and `at` (50, 49), a point at y 80 lands at 50 + 30 * 0.78 - 1 = 72.4.
        return shape.Transformed({50, 50}, 0, {scale, scale}).Translated(at - Vec2{50, 50});
    };
    const Shape s = place(ShapeOf(g));
    c.Fill(s.Translated({0, 2.5f * scale}), shadow, 1.0f, 1.2f);
    // The gradient stays fixed to the picture, so a smaller glyph shows a shorter stretch of it.
    c.Fill(s, Paint::Linear({0, 20}, {0, 80},
                            {{0.0f, Hex(0xffffff)}, {1.0f, Shade(Hex(0xffffff), -0.08f)}}));
    Details(c, g, ink, place);
}

}  // namespace

void DrawGlyph(Canvas& c, Glyph glyph) {
    GlyphLayer(c, glyph, {50, 50}, 1.0f, Hex(0x000000, 0.28f), Hex(0x5a6a80));
}

void DrawRoundButton(Canvas& c, Glyph glyph) {
    const Color base = StyleOf(glyph).colour;
    // Centred 2 units high to make room below: the face ends at y 92, the lip at 95.5 and the
    // shadow's circle at 97.
    const Vec2 m{50, 48};
    // Drop shadow, a darker lip below, the face with a top-lit gradient, a gloss cap.
    c.Fill(Shape::Circle(m + Vec2{0, 5}, 44), Hex(0x000000, 0.25f), 1.0f, 2.5f);
    c.Fill(Shape::Circle(m + Vec2{0, 3.5f}, 44), Shade(base, -0.35f));
    const Shape face = Shape::Circle(m, 44);
    c.Fill(face, Paint::Linear({0, 6}, {0, 92},
                               {{0.0f, Shade(base, 0.25f)}, {1.0f, Shade(base, -0.1f)}}));
    // The ring covers radii 41 to 44, so its outer edge meets the face's edge without spilling
    // over the lip.
    c.Fill(Shape::Ring(m, 42.5f, 3), Hex(0xffffff, 0.18f));
    // The gradient spans the ellipse's height, y 6 to 46, so the gloss has faded out at its lower
    // edge.
    c.Fill(face.Intersect(Shape::Ellipse({50, 26}, {34, 20})),
           Paint::Linear({0, 6}, {0, 46},
                         {{0.0f, Hex(0xffffff, 0.35f)}, {1.0f, Hex(0xffffff, 0.0f)}}));
    GlyphLayer(c, glyph, {50, 49}, 0.78f, Shade(base, -0.45f), Shade(base, -0.2f));
}

}  // namespace pb::gentextures
