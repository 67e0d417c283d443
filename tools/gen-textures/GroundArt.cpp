/*
 * Paints the ground pictures: a hole's inside, its near rim with the grass edges, a layered soil
 * tile and a strip of water. KitFor turns a theme name into a set of colours, which all but the
 * water painter take as their palette. Each painter stacks translucent fills from back to front,
 * so reordering them changes the result. Most sizes are fractions of the canvas, but the rim and
 * grass edges use fixed drawing units.
 */
#include "GroundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Dice.h"

namespace pb::gentextures {
namespace {

constexpr float kPi = 3.14159265f;

// Takes two opposite corners, the smaller coordinates first; swapped ones would give negative
// half-sizes. Callers often pass -1 and w + 1 so that the anti-aliased edge falls outside the
// canvas and the border pixels are fully covered.
Shape Box(float x0, float y0, float x1, float y1) {
    return Shape::RoundedRect({(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}, 0);
}

// Eases from 0 at a to 1 at b and stays flat beyond them. The two must differ, as their difference
// is the divisor.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Changing this moves every band, stone and speck that DrawStrata places for a given seed.
constexpr std::uint32_t kGroundSalt = 11u;

}  // namespace

// The name must match exactly, case included, and must not be null. An unknown name gets the first
// entry, so "normal" has to stay at the top. The table is static, so the returned reference stays
// valid after the call. Its values are positional and must follow the member order of GroundKit.
const GroundKit& KitFor(const char* theme) {
    static const struct Named {
        const char* name;
        GroundKit kit;
    } kKits[] = {
        {"normal",
         {Hex(0x5cbf3a), Hex(0x3f9a2a), Hex(0x8a5a33), Hex(0xf4f4ee), Hex(0xa06c40), Hex(0x6e4526),
          Hex(0x9c8f82), Hex(0xc9b79c), 0}},
        {"desert",
         {Hex(0xf2c47c), Hex(0xd39a52), Hex(0xc0793e), Hex(0xfff0d6), Hex(0xd8904c), Hex(0x9c5526),
          Hex(0xe0b07a), Hex(0xf6d9a8), 0}},
        {"winter",
         {Hex(0xffffff), Hex(0xc9d9ea), Hex(0x5f7590), Hex(0xe6f4ff), Hex(0x7a90aa), Hex(0x465a74),
          Hex(0x8c9bb0), Hex(0xdff3ff), 0.6f}},
        {"space",
         {Hex(0xb58cff), Hex(0x8a66e0), Hex(0x2a2358), Hex(0xd9ccff), Hex(0x3b3178), Hex(0x1c1642),
          Hex(0x4a3f8c), Hex(0x6ff0ff), 1.0f}},
        {"maya",
         {Hex(0x4cb24a), Hex(0x358a36), Hex(0xa0703f), Hex(0xd8e6c8), Hex(0xb88250), Hex(0x7a4e28),
          Hex(0x8f9a86), Hex(0xe8c95a), 0}},
        {"harbor",
         {Hex(0x7cc35a), Hex(0x5aa040), Hex(0xd9c08c), Hex(0xffffff), Hex(0xe8d4a4), Hex(0xb89a62),
          Hex(0xa89c88), Hex(0xfff4ea), 0}},
    };
    for (const Named& n : kKits)
        if (std::strcmp(n.name, theme) == 0) return n.kit;
    return kKits[0].kit;
}

void DrawHoleUnder(Canvas& c, const GroundKit& kit) {
    const Vec2 size = c.size();
    const float w = size.x, h = size.y;
    // The walls: lit at the top, dark towards the floor.
    c.Fill(Box(-1, -1, w + 1, h + 1), Paint::Linear({0, 0}, {0, h},
                                                    {{0.0f, Shade(kit.soil, -0.45f)},
                                                     {0.45f, Shade(kit.soil, -0.75f)},
                                                     {1.0f, Shade(kit.soil, -0.9f)}}));
    // The liner under the rim, a tube lit from the upper left.
    const float liner = 0.24f * h;
    c.Fill(Box(-1, -1, w + 1, liner), Paint::Linear({0, 0}, {w, 0},
                                                    {{0.0f, Shade(kit.liner, -0.55f)},
                                                     {0.3f, kit.liner},
                                                     {0.7f, Shade(kit.liner, -0.2f)},
                                                     {1.0f, Shade(kit.liner, -0.6f)}}));
    // Straddles the liner's lower edge, from 0.22 to 0.27 of the height, to set it off from the
    // wall.
    c.Fill(Box(-1, liner - 0.02f * h, w + 1, liner + 0.03f * h), Shade(kit.soil, -0.85f), 0.8f);
    // The tube's sides in shadow, and the floor's shadow.
    c.Fill(Box(-1, -1, w + 1, h + 1), Paint([w](Vec2 p) {
               // d runs from 0 in the middle to 1 at either side. Cubing keeps the centre clear:
               // halfway out the shadow's alpha is only 0.075, against 0.6 at the edge.
               const float d = std::fabs(p.x - w / 2) / (w / 2);
               return Color{0, 0, 0, 0.6f * d * d * d};
           }));
    // Centred on the bottom edge, so only its upper half shows.
    c.Fill(Shape::Ellipse({w / 2, h}, {w * 0.55f, h * 0.2f}), Hex(0x000000, 0.45f), 1.0f,
           0.08f * h);
}

void DrawHoleAbove(Canvas& c, const GroundKit& kit) {
    const Vec2 size = c.size();
    const float w = size.x;
    // The cup's opening spans 12 to w - 12; the ground's surface lies 8 below the top.
    const float left = 12, right = w - 12, surface = 8;
    // On a canvas 100 wide this is (50, 9.5) with radii 38 and 12, so the rim's lowest point lies
    // at y = 21.5.
    const Vec2 centre{w / 2, surface + 1.5f};
    const Vec2 radii{(right - left) / 2, 12};
    // The liner's near rim: the lower half of its ellipse.
    const Shape ring = Shape::Ellipse(centre, radii)
                           .Subtract(Shape::Ellipse(centre, {radii.x - 4.0f, radii.y - 4.5f}));
    // The far half is cut away at the centre line, leaving a crescent 4.5 thick at the bottom that
    // thins towards 4 at the sides.
    const Shape nearHalf = ring.Intersect(Box(left - 2, centre.y, right + 2, centre.y + 20));
    c.Fill(nearHalf, Paint::Linear({0, centre.y}, {0, centre.y + radii.y},
                                   {{0.0f, Shade(kit.liner, -0.25f)}, {1.0f, kit.liner}}));
    // A thin shadow under the rim, on the liner inside.
    const Shape under = Shape::Ellipse({centre.x, centre.y + 2}, {radii.x - 4, radii.y - 3})
                            .Subtract(Shape::Ellipse(centre, {radii.x - 4.0f, radii.y - 4.5f}))
                            .Intersect(Box(left, centre.y + 4, right, centre.y + 20));
    // In the middle this sliver runs from 7.5 to 11 below the centre while the rim goes on to 12,
    // so the rim's lowest unit stays lit.
    c.Fill(under, Hex(0x000000, 0.5f), 1.0f, 0.8f);
    // The grass of both edges curls a little over the cut.
    for (int side : {-1, 1}) {
        const float edge = side < 0 ? left : right;
        // The rounded part reaches 5 units past the cut: on the left it ends at x = 17 while the
        // opening starts at 12. The right side mirrors it.
        const float x0 = side < 0 ? 0.0f : edge - 5, x1 = side < 0 ? edge + 5 : w;
        const Shape lip =
            Shape::RoundedRect({(x0 + x1) / 2, surface + 4.5f}, {(x1 - x0) / 2, 5}, 4.5f)
                .Union(
                    Box(side < 0 ? 0.0f : edge, surface - 0.5f, side < 0 ? edge : w, surface + 18));
        c.Fill(lip, Paint::Linear({0, surface}, {0, surface + 18},
                                  {{0.0f, Shade(kit.grass, 0.12f)},
                                   {0.3f, kit.grass},
                                   {0.55f, kit.grass},
                                   {0.6f, kit.grassDark},
                                   {1.0f, kit.grassDark}}));
        // Only the curl over the cut shows its darker underside; beside it the strip's own
        // grass lies on top.
        c.Fill(Box(side < 0 ? 0.0f : edge, surface - 0.5f, side < 0 ? edge : w, surface + 18),
               kit.grass);
    }
}

// The same seed and canvas size give the same tile. All the details draw from one Dice, so adding,
// removing or reordering a draw changes everything placed after it. No base coat is laid: where
// the fade reaches 0, the canvas keeps what it had.
void DrawStrata(Canvas& c, const GroundKit& kit, unsigned seed) {
    const Vec2 size = c.size();
    const float w = size.x, h = size.y;
    Dice d(seed, kGroundSalt);
    // Faded out downwards: the tile's bottom is the flat ground colour.
    auto fade = [h](float y) { return 1.0f - Smooth(0.45f * h, 0.95f * h, y); };
    // Wavy bands; whole waves across the tile, so it wraps.
    float y = 0.1f * h;
    int k = 0;
    while (y < 0.9f * h) {
        // A band and the gap after it take between 0.11 and 0.26 of the height, so the loop ends
        // after four to eight bands.
        const float thick = d.Range(0.06f, 0.14f) * h;
        const float a1 = d.Range(1.0f, 3.5f), p1 = d.Range(0, 2 * kPi);
        const float a2 = d.Range(0.5f, 1.5f), p2 = d.Range(0, 2 * kPi);
        // Both must be whole numbers, or the wave would not meet itself at the tile's sides. n1 is
        // 1 to 3; n2 cycles through 3, 4 and 5.
        const int n1 = 1 + static_cast<int>(d.Range(0, 2.99f)), n2 = 3 + k % 3;
        auto wave = [=](float x, float base) {
            return base + a1 * std::sin(2 * kPi * n1 * x / w + p1) +
                   a2 * std::sin(2 * kPi * n2 * x / w + p2);
        };
        std::vector<Vec2> pts;
        // The top edge goes left to right and the bottom edge comes back, so the outline does not
        // cross itself. Running 4 units past each side keeps the polygon's upright ends out of the
        // tile.
        for (float x = -4; x <= w + 4; x += 2) pts.push_back({x, wave(x, y)});
        for (float x = w + 4; x >= -4; x -= 2) pts.push_back({x, wave(x, y + thick)});
        const Color colour = k % 2 == 0 ? kit.band : kit.bandDark;
        const float strength = k % 2 == 0 ? 0.55f : 0.4f;
        c.Fill(Shape::Polygon(pts),
               Paint([=](Vec2 p) { return WithAlpha(colour, strength * fade(p.y)); }));
        y += thick + d.Range(0.05f, 0.12f) * h;
        ++k;
    }
    // Under the shadow strip the ground starts a little darker.
    c.Fill(Box(-1, -1, w + 1, 0.2f * h),
           Paint::Linear({0, 0}, {0, 0.2f * h},
                         {{0.0f, WithAlpha(Shade(kit.soil, -0.3f), 0.5f)},
                          {1.0f, WithAlpha(Shade(kit.soil, -0.3f), 0.0f)}}));
    // Stones, drawn again one tile to the left or right where they cross an edge.
    for (int i = 0; i < 16; ++i) {
        // Braces evaluate their items left to right, so x is drawn before y on every compiler;
        // function arguments would not promise that.
        const Vec2 at{d.Range(0, w), d.Range(0.12f, 0.7f) * h};
        const Vec2 r{d.Range(3, 9), 0};
        const Vec2 radii{r.x, r.x * d.Range(0.55f, 0.8f)};
        // Taken once at the centre, so a stone fades as a whole, unlike the bands, which fade
        // pixel by pixel.
        const float a = fade(at.y);
        // On a tile 128 wide, a stone at x = 3 with radius 8 is cut at the left; its copy at 131
        // supplies the missing part on the right, and the one at -125 is skipped.
        for (float dx : {-w, 0.0f, w}) {
            const Vec2 p{at.x + dx, at.y};
            if (p.x + radii.x < -2 || p.x - radii.x > w + 2) continue;
            c.Fill(Shape::Ellipse(p, radii), Shade(kit.stone, -0.25f), a);
            c.Fill(Shape::Ellipse(p - Vec2{radii.x * 0.15f, radii.y * 0.2f}, radii * 0.78f),
                   kit.stone, a);
            c.Fill(Shape::Ellipse(p - Vec2{radii.x * 0.35f, radii.y * 0.45f}, radii * 0.3f),
                   Shade(kit.stone, 0.35f), 0.7f * a);
        }
    }
    // Small bright specks.
    for (int i = 0; i < 40; ++i) {
        const Vec2 at{d.Range(0, w), d.Range(0.08f, 0.8f) * h};
        const float r = d.Range(0.7f, 1.6f);
        const float a = fade(at.y) * d.Range(0.5f, 1.0f);
        for (float dx : {-w, 0.0f, w}) {
            const Vec2 p{at.x + dx, at.y};
            // The margin of 8 must exceed the widest glow, 4 × 1.6 = 6.4, or a glow crossing the
            // edge would be cut off at the seam.
            if (p.x + 8 < 0 || p.x - 8 > w) continue;
            // The glow goes under the speck and fades to the same colour at alpha 0. With
            // speckGlow 0.6 and a = 1 its centre has alpha 0.3.
            if (kit.speckGlow > 0)
                c.Fill(Shape::Circle(p, r * 4),
                       Paint::Radial(p, r * 4,
                                     {{0.0f, WithAlpha(kit.speck, 0.5f * kit.speckGlow * a)},
                                      {1.0f, WithAlpha(kit.speck, 0)}}));
            c.Fill(Shape::Circle(p, r), kit.speck, a);
        }
    }
}

// Colour depends on height alone, so all columns are alike and the strip can repeat sideways
// without a seam.
void DrawWater(Canvas& c) {
    const Vec2 size = c.size();
    const float w = size.x, h = size.y;
    c.Fill(Box(-1, -1, w + 1, h + 1), Paint::Linear({0, 0}, {0, h},
                                                    {{0.0f, Hex(0xffffff)},
                                                     {0.05f, Hex(0xffffff)},
                                                     {0.08f, Hex(0xd8e4ea)},
                                                     {0.4f, Hex(0xc4d2da)},
                                                     {1.0f, Hex(0x9aaab4)}}));
    // Faint ripples below the surface.
    for (int i = 0; i < 3; ++i) {
        // The ripples start at 0.16, 0.28 and 0.40 of the height, with alpha falling from 0.35
        // through 0.27 to 0.19.
        const float y = h * (0.16f + 0.12f * i);
        c.Fill(Box(-1, y, w + 1, y + 0.02f * h), Hex(0xffffff, 0.35f - 0.08f * i), 1.0f, 0.5f);
    }
}

}  // namespace pb::gentextures
