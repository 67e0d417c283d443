/*
 * Paints six opaque landscape pictures from back to front: sky, sun or glows, distant scenery,
 * then layers of land that each cover the feet of what stands behind them. Ground lines are
 * functions y(x), with y growing downwards; Below turns such a line into a filled shape and Land
 * colours it. Where trees stand on a hill, the same function places them, so they follow any
 * change to it. Scattered details take their positions from Dice with a fixed seed per scene, so
 * the order and number of rolls are part of the picture.
 */
#include "BackdropArt.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "Dice.h"

namespace pb::gentextures {
namespace {

constexpr float kWidth = 120;
constexpr float kHeight = 100;

// Goes into every Dice of this file beside the scene's own seed.
constexpr std::uint32_t kBackdropSalt = 7u;

// RoundedRect takes a centre and half sizes, so this reaches from -60 to 180 across and from -50
// to 150 down. Its edges lie well outside the picture and cannot show as a border.
Shape Whole() { return Shape::RoundedRect({kWidth / 2, kHeight / 2}, {kWidth, kHeight}, 0); }

// The gradient runs over the full height of 100 units, so a stop at 0.55 sits at y = 55, near the
// horizon.
void Sky(Canvas& c, Paint::Stops stops) {
    c.Fill(Whole(), Paint::Linear({0, 0}, {0, kHeight}, std::move(stops)));
}

// Drawn at 4K a backdrop unit is 40 pixels: the layers follow the hills every 0.25 units. (The
// snow caps' edge keeps its sampling: its zigzag is the look.)
constexpr float kOutlineStep = 0.25f;

// The line y(x) every `step` from x = -4 to kWidth + 4, closed through `end` (two corners).
std::vector<Vec2> Edge(const std::function<float(float)>& y, float step, float endY) {
    std::vector<Vec2> pts;
    // For a step of 0.25 this is 128 / 0.25 = 512, giving 513 points on the line. The small addend
    // keeps a quotient that rounds to just under a whole number from losing the last point.
    const int n = static_cast<int>(std::floor((kWidth + 8) / step + 1e-4f));
    for (int i = 0; i <= n; ++i) {
        // Computed from the index, so rounding errors do not add up along the line.
        const float x = -4 + static_cast<float>(i) * step;
        pts.push_back({x, y(x)});
    }
    // The corners lie 4 units outside the picture, which keeps the vertical sides of the shape out
    // of view.
    pts.push_back({kWidth + 4, endY});
    pts.push_back({-4, endY});
    return pts;
}

// Everything below the line y(x), to the bottom edge.
Shape Below(const std::function<float(float)>& top, float step = 2.0f) {
    std::vector<Vec2> pts;
    for (float x = -4; x <= kWidth + 4; x += step) pts.push_back({x, top(x)});
    pts.push_back({kWidth + 4, kHeight + 4});
    pts.push_back({-4, kHeight + 4});
    // The polygon samples the line every 2 units (65 points), while the outline handed over here
    // follows the same function every 0.25, so both describe one edge.
    return Shape::Polygon(pts).WithOutline(Edge(top, kOutlineStep, kHeight + 4));
}

// Everything above the line y(x), to the top edge.
Shape Above(const std::function<float(float)>& bottom, float step = 1.0f) {
    // Has no finer outline, unlike Below: the straight pieces between the samples are the visible
    // edge, so changing the step changes the look of the snow.
    std::vector<Vec2> pts;
    for (float x = -4; x <= kWidth + 4; x += step) pts.push_back({x, bottom(x)});
    pts.push_back({kWidth + 4, -4});
    pts.push_back({-4, -4});
    return Shape::Polygon(pts);
}

// A layer of land lit from above: lighter along its crest.
void Land(Canvas& c, const std::function<float(float)>& top, Color colour, float crest = 0.12f) {
    // The gradient is fixed to the picture from y = 35 to 90 and does not follow the line. A crest
    // at y = 57 is already (57 - 35) / 55 = 0.4 of the way to the darker end, so `crest` has its
    // full effect only on ground as high as y = 35.
    const Shape land = Below(top);
    c.Fill(land, Paint::Linear({0, 35}, {0, 90},
                               {{0.0f, Shade(colour, crest)}, {1.0f, Shade(colour, -0.12f)}}));
}

// Fades to the same colour at zero alpha exactly at the circle's radius, so no rim shows and the
// hue does not shift on the way out.
void Glow(Canvas& c, Vec2 at, float radius, Color colour) {
    c.Fill(Shape::Circle(at, radius),
           Paint::Radial(at, radius, {{0.0f, colour}, {1.0f, WithAlpha(colour, 0)}}));
}

// The glow must come first, as the disc is painted over its middle. A radius of 7 gives a glow of
// 22.4.
void Sun(Canvas& c, Vec2 at, float r, Color core, Color glow) {
    Glow(c, at, r * 3.2f, glow);
    c.Fill(Shape::Circle(at, r), core);
}

// A soft far cloud: overlapping discs with a flat base.
void FarCloud(Canvas& c, Vec2 at, float s, Color colour) {
    // Joined into one shape before filling, because the callers pass half-transparent colours and
    // separate discs would show darker or lighter where they overlap. At s = 1 the parts end 4.0,
    // 4.2, 4.1 and 4.1 units below `at`, which makes the base nearly flat.
    const Shape cloud =
        Shape::Circle(at, 4 * s)
            .Union(Shape::Circle(at + Vec2{5, 1.2f} * s, 3 * s))
            .Union(Shape::Circle(at + Vec2{-5, 1.5f} * s, 2.6f * s))
            .Union(Shape::RoundedRect(at + Vec2{0, 2.6f} * s, Vec2{8, 1.5f} * s, 1.5f * s));
    c.Fill(cloud, colour, 1.0f, 0.6f);
}

// Each star takes four rolls: x, y, radius and fade. Raising `count` therefore adds stars after
// the existing ones without moving them.
void Stars(Canvas& c, int count, float top, float bottom, std::uint32_t seed, Color colour) {
    Dice d(seed, kBackdropSalt);
    for (int i = 0; i < count; ++i) {
        // Braces evaluate from left to right, so x gets the first roll and y the second; as plain
        // function arguments their order would be unspecified.
        const Vec2 p{d.Range(0, kWidth), d.Range(top, bottom)};
        const float r = d.Range(0.15f, 0.45f);
        const float fade = 0.45f + 0.55f * d.Next();
        c.Fill(Shape::Circle(p, r), WithAlpha(colour, colour.a * fade), 1.0f, 0.15f);
        // Only the largest stars get four rays, up to 0.45 * 3.2 = 1.44 units long.
        if (r > 0.4f) {
            c.Fill(Shape::Star(p, 4, r * 3.2f, r * 0.5f), WithAlpha(colour, 0.5f * fade));
        }
    }
}

// Two sines of different frequency, in radians per unit, keep the hills from looking regular. The
// result stays within a1 + a2 for positive amplitudes: 3.5 and 1.5 around 45 give a line between y
// = 40 and 50. A frequency of 0.075 repeats after about 84 units.
float Wave(float x, float a1, float f1, float p1, float a2, float f2, float p2) {
    return a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2);
}

// A round-crowned tree silhouette, for hills in the distance.
void FarTree(Canvas& c, Vec2 base, float s, Color colour) {
    // `base` is the foot of the trunk, and the crown's top is 3.6 + 1.7 = 5.3 * s above it.
    const Shape tree = Shape::Capsule(base, base + Vec2{0, -2.5f} * s, 0.35f * s)
                           .Union(Shape::Circle(base + Vec2{0, -3.6f} * s, 1.7f * s))
                           .Union(Shape::Circle(base + Vec2{-1, -2.7f} * s, 1.2f * s))
                           .Union(Shape::Circle(base + Vec2{1.1f, -2.8f} * s, 1.2f * s));
    c.Fill(tree, colour);
}

// Like FarTree it grows upwards from `base`; its tip is 4.4 + 2.6 = 7 * s above.
void FarPine(Canvas& c, Vec2 base, float s, Color colour, bool snow) {
    c.Fill(Shape::Capsule(base, base + Vec2{0, -1.5f} * s, 0.3f * s), Shade(colour, -0.2f));
    for (int i = 0; i < 3; ++i) {
        // The tiers start 1.2, 2.8 and 4.4 * s above the base and are 2.6 * s tall, so each
        // overlaps the one below by 1.0 * s and no sky shows between them.
        const float y = base.y - (1.2f + 1.6f * i) * s;
        const float w = (2.4f - 0.6f * i) * s;
        const Shape layer =
            Shape::Polygon({{base.x - w, y}, {base.x + w, y}, {base.x, y - 2.6f * s}});
        c.Fill(layer, colour);
        if (snow)
            c.Fill(layer.Intersect(Shape::RoundedRect({base.x, y - 2.1f * s}, {w, 0.6f * s}, 0)),
                   Hex(0xffffff, 0.9f));
    }
}

}  // namespace

// The trees are painted between the middle and the front hill, so the front hill can cover their
// feet.
void DrawBackdropNormal(Canvas& c) {
    Sky(c, {{0.12f, Hex(0x3fa9f5)}, {0.55f, Hex(0xcdeeff)}});
    Sun(c, {90, 31}, 3.6f, Hex(0xfff6c4), Hex(0xfff3b0, 0.5f));
    FarCloud(c, {30, 31}, 1.0f, Hex(0xffffff, 0.55f));
    FarCloud(c, {62, 24}, 0.75f, Hex(0xffffff, 0.45f));
    FarCloud(c, {108, 36}, 0.8f, Hex(0xffffff, 0.5f));
    FarCloud(c, {12, 39}, 0.65f, Hex(0xffffff, 0.45f));
    // Kept as named functions, since `mid` both shapes the hill and seats the trees on it.
    auto far = [](float x) { return 45 + Wave(x, 3.5f, 0.075f, 0.8f, 1.5f, 0.21f, 2.0f); };
    auto mid = [](float x) { return 51 + Wave(x, 3.0f, 0.1f, 2.5f, 1.2f, 0.28f, 0.3f); };
    Land(c, far, Hex(0xa6dcc0), 0.08f);
    Land(c, mid, Hex(0x86cf8e));
    Dice d(11, kBackdropSalt);
    for (int i = 0; i < 15; ++i) {
        // An even pitch of 8 units with a jitter of up to 2 spreads the trees over the whole width
        // without large gaps.
        const float x = 3 + i * 8.0f + d.Range(-2, 2);
        // The foot is sunk 0.8 below the hill line, so a trunk does not float where the ground
        // slopes.
        FarTree(c, {x, mid(x) + 0.8f}, d.Range(0.55f, 0.8f), Hex(0x5fae6a));
    }
    Land(
        c, [](float x) { return 57 + Wave(x, 2.5f, 0.13f, 1.1f, 1.0f, 0.35f, 4.0f); },
        Hex(0x67bd5c));
}

// Three dune layers, around y = 47, 52 and 58, come after the mesas, the nearest and darkest last.
void DrawBackdropDesert(Canvas& c) {
    Sky(c, {{0.1f, Hex(0xff8f4d)}, {0.32f, Hex(0xffb872)}, {0.52f, Hex(0xffe8bf)}});
    Sun(c, {60, 38}, 7, Hex(0xfff3c9), Hex(0xfff0b0, 0.55f));
    // Mesas: flat-topped rocks far away, in the haze.
    auto mesa = [&](float x0, float x1, float top, Color colour) {
        // The sides run out by 2 units down to y = 70. The first dune line stays above y = 50.7,
        // so the mesas' lower edges are always buried.
        const float slope = 2.0f;
        c.Fill(Shape::Polygon({{x0 - slope, 70},
                               {x0, top + 0.8f},
                               {x0 + 0.8f, top},
                               {x1 - 0.8f, top},
                               {x1, top + 0.8f},
                               {x1 + slope, 70}}),
               Paint::Linear({0, top}, {0, 70},
                             {{0.0f, Shade(colour, 0.1f)}, {1.0f, Shade(colour, -0.1f)}}));
        // A lit band just under the top edge, from 0.75 to 1.65 units below it.
        c.Fill(Shape::RoundedRect({(x0 + x1) / 2, top + 1.2f}, {(x1 - x0) / 2, 0.45f}, 0.2f),
               Shade(colour, 0.2f));
    };
    mesa(14, 26, 38, Hex(0xe39a68));
    mesa(30, 34, 42, Hex(0xe39a68));
    mesa(84, 99, 36, Hex(0xdf9462));
    mesa(104, 109, 43, Hex(0xe39a68));
    Land(
        c, [](float x) { return 47 + Wave(x, 2.5f, 0.08f, 1.0f, 1.2f, 0.23f, 2.0f); },
        Hex(0xf4c58a), 0.1f);
    Land(
        c, [](float x) { return 52 + Wave(x, 2.8f, 0.11f, 3.0f, 0.8f, 0.31f, 1.0f); },
        Hex(0xeeb06c));
    Land(
        c, [](float x) { return 58 + Wave(x, 2.0f, 0.15f, 0.2f, 0.8f, 0.38f, 3.0f); },
        Hex(0xe49b55));
}

// The mountains go down to y = 66, far below the first hill line at 47 plus or minus 3.5, so their
// straight lower edge never shows.
void DrawBackdropWinter(Canvas& c) {
    Sky(c, {{0.12f, Hex(0x6aaee6)}, {0.55f, Hex(0xe6f3ff)}});
    Glow(c, {36, 24}, 22, Hex(0xffffff, 0.35f));
    // Mountains with snow caps.
    auto peak = [&](float x, float top, float half, Color rock) {
        // The shoulders sit at different distances from the summit, left and right, so the peak is
        // not a plain triangle.
        const Shape m = Shape::Polygon({{x - half, 66},
                                        {x - half * 0.15f, top + 1.2f},
                                        {x, top},
                                        {x + half * 0.2f, top + 1.0f},
                                        {x + half, 66}});
        // Shaded sideways: the left flank is lighter, as if lit from that side.
        c.Fill(m, Paint::Linear({x - half, 0}, {x + half, 0},
                                {{0.0f, Shade(rock, 0.15f)}, {1.0f, Shade(rock, -0.1f)}}));
        // The cap covers the top 40% of `half`: for the first peak 26 + 0.4 * 16 = 32.4.
        const float capY = top + half * 0.4f;
        // The sine repeats about every 2.9 units and Above samples it every 1 unit, so its waves
        // turn into a jagged edge. The cut with the mountain keeps the snow on the rock.
        c.Fill(m.Intersect(Above([=](float px) { return capY + 1.0f * std::sin(px * 2.2f); })),
               Hex(0xffffff, 0.95f));
    };
    peak(22, 26, 16, Hex(0x9fb8d6));
    peak(43, 33, 13, Hex(0xaec4df));
    peak(78, 24, 18, Hex(0x98b2d2));
    peak(102, 34, 12, Hex(0xaec4df));
    auto hill = [](float x) { return 47 + Wave(x, 2.5f, 0.08f, 2.0f, 1.0f, 0.25f, 1.0f); };
    Land(c, hill, Hex(0xe4eef9), 0.05f);
    Dice d(5, kBackdropSalt);
    for (int i = 0; i < 17; ++i) {
        // A pitch of 7 with a jitter of up to 2; the last pine stands near x = 114.
        const float x = 2 + i * 7.0f + d.Range(-2, 2);
        FarPine(c, {x, hill(x) + 1.0f}, d.Range(0.6f, 0.9f), Hex(0x6f95ad), true);
    }
    Land(
        c, [](float x) { return 54 + Wave(x, 2.0f, 0.12f, 0.5f, 0.8f, 0.33f, 2.0f); },
        Hex(0xf3f8fe), 0.04f);
    // Falling snow, made with the star painter. It comes last and spans nearly the full height, so
    // flakes also lie in front of the hills.
    Stars(c, 70, 4, 95, 23, Hex(0xffffff, 0.85f));
}

// Light sources and stars come before the planet, moon and ridges, which then cover whatever lies
// behind them.
void DrawBackdropSpace(Canvas& c) {
    Sky(c, {{0.08f, Hex(0x090a24)}, {0.35f, Hex(0x1d1850)}, {0.55f, Hex(0x3b2a78)}});
    // Nebulae: wide soft glows.
    Glow(c, {28, 28}, 26, Hex(0xd14bd8, 0.28f));
    Glow(c, {92, 36}, 28, Hex(0x3fd0ff, 0.22f));
    Glow(c, {60, 14}, 20, Hex(0x7b5cff, 0.25f));
    // The range ends at y = 58, below the first ridge line (at most 51.5), so the star field has
    // no visible lower limit.
    Stars(c, 130, 1, 58, 7, Hex(0xffffff, 0.95f));
    // A ringed planet and a small moon.
    const Vec2 planet{84, 33};
    const Shape ring =
        Shape::Ellipse(planet, {11, 2.5f}).Subtract(Shape::Ellipse(planet, {8.4f, 1.6f}));
    const Shape body = Shape::Circle(planet, 5.8f);
    c.Fill(ring.Subtract(Shape::RoundedRect(planet + Vec2{0, -2.2f}, {14, 2.2f}, 0)),
           Hex(0xf6d7a0, 0.8f));
    c.Fill(body,
           Paint::Linear(planet + Vec2{-4.5f, -4.5f}, planet + Vec2{4.5f, 4.5f},
                         {{0.0f, Hex(0xffc98a)}, {0.6f, Hex(0xe07a5f)}, {1.0f, Hex(0x7a3a5a)}}));
    c.Fill(body.Intersect(Shape::RoundedRect(planet + Vec2{0, -1.1f}, {7, 0.7f}, 0)),
           Hex(0xffffff, 0.18f));
    c.Fill(ring.Intersect(Shape::RoundedRect(planet + Vec2{0, 1.5f}, {14, 1.8f}, 0)),
           Hex(0xf6d7a0, 0.9f));
    const Vec2 moon{30, 29};
    c.Fill(Shape::Circle(moon, 2.4f),
           Paint::Linear(moon + Vec2{-2, -2}, moon + Vec2{2, 2},
                         {{0.0f, Hex(0xe9e4ff)}, {1.0f, Hex(0x8c84c0)}}));
    // Alien ridges with craters.
    Land(
        c, [](float x) { return 46 + Wave(x, 4.0f, 0.08f, 1.0f, 1.5f, 0.26f, 0.5f); },
        Hex(0x3a2f86), 0.1f);
    Land(
        c, [](float x) { return 53 + Wave(x, 2.8f, 0.12f, 2.0f, 1.2f, 0.33f, 1.5f); },
        Hex(0x4d3ea6), 0.08f);
    Dice d(3, kBackdropSalt);
    for (int i = 0; i < 8; ++i) {
        const float x = 6 + i * 15.0f + d.Range(-4, 4);
        // The nearer ridge line never drops below y = 57 and the largest crater reaches 0.84 above
        // its centre, so craters from y = 60 on lie wholly on the ground.
        const float y = 60 + d.Range(0, 10);
        const float r = d.Range(1.2f, 2.4f);
        c.Fill(Shape::Ellipse({x, y}, {r, r * 0.35f}), Hex(0x2b2266, 0.8f));
        // The lit rim is what an ellipse shifted down by 0.12 * r leaves outside the dark one: a
        // sliver 0.42 - 0.35 = 0.07 * r thick at the lower edge.
        c.Fill(Shape::Ellipse({x, y + r * 0.12f}, {r, r * 0.3f})
                   .Subtract(Shape::Ellipse({x, y}, {r, r * 0.35f})),
               Hex(0x8f7fe0, 0.5f));
    }
}

// The temple is painted after the far hills and before the canopy, whose first row hides its foot.
void DrawBackdropMaya(Canvas& c) {
    Sky(c, {{0.08f, Hex(0x4fb6b0)}, {0.32f, Hex(0x9fd9b8)}, {0.52f, Hex(0xfff0c4)}});
    Sun(c, {26, 28}, 4.5f, Hex(0xfff5d0), Hex(0xffefb0, 0.5f));
    // Far jungle hills in the haze.
    Land(
        c, [](float x) { return 43 + Wave(x, 4.0f, 0.07f, 0.2f, 1.5f, 0.18f, 1.2f); },
        Hex(0x8cc3a0), 0.06f);
    // A stepped temple with its stair and shrine.
    const float cx = 74, base = 54;
    const Color stone = Hex(0xb9ad85);
    for (int i = 0; i < 6; ++i) {
        // Every step is 2 units narrower on each side and 2.6 higher: the lowest has half width 15
        // and its top at y = 51.4, the sixth has 5 and 38.4.
        const float half = 15 - i * 2.0f;
        const float top = base - (i + 1) * 2.6f;
        const Shape step = Shape::RoundedRect({cx, top + 1.3f}, {half, 1.3f}, 0.15f);
        c.Fill(step, Paint::Linear({cx - half, 0}, {cx + half, 0},
                                   {{0.0f, Shade(stone, 0.12f)}, {1.0f, Shade(stone, -0.15f)}}));
        // A light strip along the upper edge separates a step from the one above it.
        c.Fill(Shape::RoundedRect({cx, top + 0.25f}, {half, 0.25f}, 0), Shade(stone, 0.25f));
    }
    // The stair reaches from y = 54 up to 38, just past the top step at 38.4. It must follow the
    // loop to lie over all the steps.
    c.Fill(Shape::RoundedRect({cx, base - 8}, {2.3f, 8}, 0.2f), Shade(stone, -0.25f));
    c.Fill(Shape::RoundedRect({cx, base - 18.4f}, {3.6f, 2.6f}, 0.3f), Shade(stone, -0.05f));
    c.Fill(Shape::RoundedRect({cx, base - 18}, {1.0f, 1.6f}, 0.45f), Hex(0x4a3b2a));
    // Jungle canopy: rows of round crowns.
    Dice d(17, kBackdropSalt);
    auto canopy = [&](float y0, Color colour, float size, int count) {
        for (int i = 0; i < count; ++i) {
            // Dividing by count - 1 puts the first and last crown at the picture's two edges, 4.8
            // units apart for 26 crowns; `count` must be at least 2.
            const float x = i * (kWidth / (count - 1)) + d.Range(-2, 2);
            // `d` is shared by the three rows, so changing the count of one row also moves the
            // crowns of the rows after it.
            const float r = size * d.Range(0.8f, 1.25f);
            c.Fill(Shape::Circle({x, y0 + d.Range(-1, 1)}, r),
                   Paint::Linear({0, y0 - r}, {0, y0 + r},
                                 {{0.0f, Shade(colour, 0.15f)}, {1.0f, Shade(colour, -0.1f)}}));
        }
        // Mist rises from the forest floor.
        c.Fill(Shape::RoundedRect({kWidth / 2, y0 + 30}, {kWidth, 30}, 0),
               Paint::Linear({0, y0}, {0, y0 + 30},
                             {{0.0f, Shade(colour, -0.1f)}, {1.0f, Shade(colour, 0.3f)}}));
    };
    canopy(51, Hex(0x5fa36a), 3.0f, 26);
    canopy(57, Hex(0x3f8a52), 3.4f, 22);
    canopy(66, Hex(0x4f9a5c), 3.8f, 18);
}

// Everything on the water is placed relative to `sea`, the horizon, so moving it shifts the boats,
// streaks and lighthouse together.
void DrawBackdropHarbor(Canvas& c) {
    Sky(c, {{0.1f, Hex(0x4aaeee)}, {0.48f, Hex(0xd4f1ff)}});
    Sun(c, {96, 30}, 3.2f, Hex(0xfffbe0), Hex(0xfff6c0, 0.5f));
    FarCloud(c, {20, 31}, 0.9f, Hex(0xffffff, 0.6f));
    FarCloud(c, {64, 35}, 0.7f, Hex(0xffffff, 0.5f));
    const float sea = 46;
    // Far coast.
    c.Fill(Below([](float x) {
               return 43 + Wave(x, 2.0f, 0.1f, 1.0f, 0.8f, 0.33f, 0.0f);
           }).Intersect(Shape::RoundedRect({22, 60}, {27, 14}, 0)),
           Hex(0x9fcfb4));
    // The sea with bands of light.
    c.Fill(Shape::RoundedRect({kWidth / 2, sea + 30}, {kWidth, 30}, 0),
           Paint::Linear({0, sea}, {0, 75}, {{0.0f, Hex(0x5cb8e6)}, {1.0f, Hex(0x1f78b8)}}));
    Dice d(29, kBackdropSalt);
    for (int i = 0; i < 50; ++i) {
        const Vec2 p{d.Range(0, kWidth), d.Range(sea + 1, 70)};
        // Streaks grow towards the viewer: the factor is 0.65 at y = 47 and 1.8 at y = 70.
        const float len = d.Range(1.0f, 2.6f) * (0.6f + (p.y - sea) / 20);
        c.Fill(Shape::Capsule(p, p + Vec2{len, 0}, 0.16f), Hex(0xffffff, 0.4f));
    }
    // A lighthouse on its rock.
    const Vec2 lh{34, sea - 0.2f};
    // Scales the lighthouse's measures; the offsets of its rocks stay unscaled.
    const float k = 0.65f;
    c.Fill(Shape::Ellipse(lh + Vec2{0, 0.9f}, {5.0f * k, 1.3f}), Hex(0x56626b));
    c.Fill(Shape::Ellipse(lh + Vec2{-1.2f, 0.3f}, {2.6f * k, 0.9f}), Hex(0x6f7f8a));
    const Shape tower = Shape::Polygon({{lh.x - 1.9f * k, lh.y},
                                        {lh.x + 1.9f * k, lh.y},
                                        {lh.x + 1.3f * k, lh.y - 13 * k},
                                        {lh.x - 1.3f * k, lh.y - 13 * k}});
    c.Fill(tower, Hex(0xf7f4ee));
    for (int i = 0; i < 3; ++i) {
        const float y = lh.y - (2.2f + i * 4.0f) * k;
        // Cut with the tower, so the stripes follow its taper.
        c.Fill(tower.Intersect(Shape::RoundedRect({lh.x, y}, {3 * k, 1.0f * k}, 0)), Hex(0xe0473b));
    }
    // The lamp room is centred at 14.5 * k with half height 1.5 * k, which exactly fills the space
    // between the tower's top at 13 * k and the roof at 16 * k.
    const Vec2 lamp{lh.x, lh.y - 14.5f * k};
    Glow(c, lamp, 4.0f * k, Hex(0xfff3b0, 0.6f));
    c.Fill(Shape::RoundedRect(lamp, {1.6f * k, 1.5f * k}, 0.3f), Hex(0xfff1a8));
    c.Fill(Shape::Polygon({{lh.x - 2.1f * k, lh.y - 16 * k},
                           {lh.x + 2.1f * k, lh.y - 16 * k},
                           {lh.x, lh.y - 18.2f * k}}),
           Hex(0xe0473b));
    // Sailing boats.
    auto boat = [&](Vec2 at, float s, Color sail) {
        // `at` is the middle of the deck line: the hull hangs 1.1 * s below it and the sails rise
        // above, with a gap of 0.5 * s between them.
        c.Fill(Shape::Polygon({{at.x - 3 * s, at.y},
                               {at.x + 3 * s, at.y},
                               {at.x + 2.2f * s, at.y + 1.1f * s},
                               {at.x - 2.2f * s, at.y + 1.1f * s}}),
               Hex(0x7a4a2b));
        c.Fill(Shape::Polygon({{at.x + 0.25f * s, at.y - 0.4f * s},
                               {at.x + 0.25f * s, at.y - 6 * s},
                               {at.x + 3 * s, at.y - 0.6f * s}}),
               sail);
        c.Fill(Shape::Polygon({{at.x - 0.25f * s, at.y - 0.6f * s},
                               {at.x - 0.25f * s, at.y - 5 * s},
                               {at.x - 2.4f * s, at.y - 0.8f * s}}),
               Shade(sail, -0.1f));
    };
    // The farther below the horizon a boat lies, the larger it is: 0.6 at 2 units, 0.8 at 3 and
    // 1.0 at 5.
    boat({62, sea + 3}, 0.8f, Hex(0xffffff));
    boat({88, sea + 5}, 1.0f, Hex(0xffe2a0));
    boat({108, sea + 2}, 0.6f, Hex(0xffffff));
    // Gulls.
    for (Vec2 g : {Vec2{50, 24}, Vec2{54.5f, 21.5f}, Vec2{76, 30}}) {
        // Each wing is an arc; the two angle ranges mirror each other about 270 degrees.
        c.Fill(Shape::Arc(g + Vec2{-0.9f, 0}, 1.0f, 0.25f, 200, 330), Hex(0x4a5a6a, 0.8f));
        c.Fill(Shape::Arc(g + Vec2{0.9f, 0}, 1.0f, 0.25f, 210, 340), Hex(0x4a5a6a, 0.8f));
    }
    // The near shore: dunes.
    Land(
        c, [](float x) { return 58 + Wave(x, 1.6f, 0.13f, 1.0f, 0.8f, 0.41f, 2.0f); },
        Hex(0xe9d3a0), 0.1f);
}

}  // namespace pb::gentextures
