/*
 * Paints nine square shop logos, each a small landscape inside a rounded tile, in coordinates from
 * 0 to 100 with y growing downwards. Each public function picks eight colours, builds a Logo from
 * them, adds scenery from back to front and ends with the fairway and the rim. Constructing the
 * Logo already paints the shadow and the sky, so it has to come first, and Finish has to come last
 * because its rim and gloss lie over everything. The free helpers for trees, buildings and
 * sparkles paint through Logo::Fill, which cuts them off at the tile. Nothing is sorted or hidden
 * afterwards: a later call simply covers an earlier one.
 */
#include "ThemeArt.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace pb::gentextures {
namespace {

// The palette of one logo. The drawing functions fill it by position and every field is a Color,
// so two swapped values compile and only show in the picture. The order is sky top and bottom, far
// and near hill, fairway and its lower colour, rim, flag cloth.
struct Scenery {
    Color skyTop, skyBottom;
    Color hillFar, hillNear;
    Color fairway, fairwayEdge;
    Color frame;
    Color flag;
};

// The tile every logo is drawn in; scenery is clipped to it.
Shape Tile() { return Shape::RoundedRect({50, 50}, {45, 45}, 14); }

// A band of ground: everything below a wavy line y(x).
Shape Ground(const std::function<float(float)>& top) {
    // The polygon follows the wave from left to right and then closes through the two bottom
    // corners. The step of 2.5 is exact in binary, so x reaches exactly 100 and the band has 41
    // points along its top, with no gap at the right edge.
    std::vector<Vec2> pts;
    for (float x = 0; x <= 100; x += 2.5f) pts.push_back({x, top(x)});
    pts.push_back({100, 100});
    pts.push_back({0, 100});
    return Shape::Polygon(pts);
}

// Holds the canvas and palette by reference and owns only the tile shape. Both have to outlive it,
// which is why each drawing function declares its Scenery before its Logo.
class Logo {
  public:
    // Paints at once. The shadow goes straight to the canvas because it is the tile moved 2.5
    // down, and Fill would cut off exactly the part that sticks out. The sky gradient ends at y 75
    // although the tile reaches 95, because by then hills or sea cover it in each logo.
    Logo(Canvas& c, const Scenery& s) : c_(c), s_(s), tile_(Tile()) {
        c_.Fill(tile_.Translated({0, 2.5f}), Hex(0x000000, 0.28f), 1.0f, 2.5f);
        c_.Fill(tile_, Paint::Linear({0, 5}, {0, 75}, {{0.0f, s.skyTop}, {1.0f, s.skyBottom}}));
    }

    // Scenery should come through here, not through the canvas: many shapes are placed so that
    // they run past the tile's edge, and this intersection trims them.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f) {
        c_.Fill(tile_.Intersect(shape), paint, opacity);
    }

    // Both heights are middle lines, and subtracting the sine lifts the ground because y grows
    // downwards. Hills(58, 68) puts the far ridge between 51 and 65 and the near one between 63
    // and 73. Different wavelengths and phases keep the crests from lining up: the far one peaks
    // near x 22, where the near one is already sinking. A height far past the tile, such as 200,
    // leaves that ridge out, since its band then lies wholly below the tile.
    void Hills(float farTop, float nearTop) {
        Fill(Ground([=](float x) { return farTop - 7 * std::sin(x * 0.045f + 0.6f); }), s_.hillFar);
        Fill(Ground([=](float x) { return nearTop - 5 * std::sin(x * 0.06f + 2.2f); }),
             s_.hillNear);
    }

    // The fairway with the hole, the flag and a ball waiting on it.
    void Fairway() {
        // The lawn's edge swings between y 73 and 79. The hole, flag and ball below are placed by
        // fixed numbers to suit this wave: at x 70 the edge is at about 77, where the hole sits. A
        // change to the wave means moving them too.
        const Shape green = Ground([](float x) { return 76 - 3 * std::sin(x * 0.05f); });
        Fill(green, Paint::Linear({0, 70}, {0, 100}, {{0.0f, s_.fairway}, {1.0f, s_.fairwayEdge}}));
        // The lawn minus a copy of itself 2.5 lower leaves just a thin strip along the top edge,
        // which serves as a highlight that follows the wave.
        Fill(green.Subtract(green.Translated({0, 2.5f})), Hex(0xffffff, 0.25f));
        Fill(Shape::Ellipse({70, 77.5f}, {6, 1.8f}), Hex(0x1b1f24, 0.8f));
        // The pole is painted after the hole, so its foot at y 77 shows inside the dark ellipse.
        // The cloth starts at x 71, just right of the pole's middle.
        Fill(Shape::Capsule({70, 77}, {70, 44}, 1.0f), Hex(0xf4f6f8));
        Fill(Shape::Polygon({{71, 44}, {86, 48.5f}, {71, 53}}), s_.flag);
        Fill(Shape::Circle({32, 80}, 3.6f), Hex(0xffffff));
        Fill(Shape::Circle({31, 79}, 1.4f), Hex(0xffffff));
        // A ring 0.7 wide around the ball. Without it the white ball would vanish on the winter
        // logo, whose fairway is white as well.
        Fill(Shape::Circle({32, 80}, 3.6f).Subtract(Shape::Circle({32, 80}, 2.9f)),
             Hex(0x6b7785, 0.7f));
    }

    // The halo comes first and is 1.9 times as wide as the disc, so radius 13 gives a halo of
    // 24.7. It fades to the same colour with zero alpha, which keeps its outer edge invisible.
    void Sun(Vec2 at, float r, Color core, Color glow) {
        Fill(Shape::Circle(at, r * 1.9f),
             Paint::Radial(at, r * 1.9f, {{0.0f, glow}, {1.0f, WithAlpha(glow, 0)}}));
        Fill(Shape::Circle(at, r), core);
    }

    // The puffs are joined into one shape before filling. The callers pass translucent colours,
    // and separate fills would show darker or denser patches where the circles overlap.
    void Cloud(Vec2 at, float s, Color colour) {
        const Shape cloud =
            Shape::Circle(at, 6 * s)
                .Union(Shape::Circle(at + Vec2{7, 2} * s, 4.5f * s))
                .Union(Shape::Circle(at + Vec2{-7, 2} * s, 4 * s))
                .Union(Shape::RoundedRect(at + Vec2{0, 4} * s, Vec2{10, 2.5f} * s, 2.5f * s));
        Fill(cloud, colour);
    }

    // Paints on the canvas directly, as both shapes are cut from the tile itself. The rim is the
    // outer 2.5 units and hides where scenery was trimmed.
    void Finish() {
        // Rim and a gloss across the top of the tile.
        c_.Fill(tile_.Subtract(tile_.Offset(-2.5f)), s_.frame);
        // The ellipse reaches down to y 30 and is cut to the inside of the rim, so the rim keeps
        // its plain colour.
        c_.Fill(tile_.Offset(-2.5f).Intersect(Shape::Ellipse({50, 8}, {60, 22})),
                Hex(0xffffff, 0.12f));
    }

    Canvas& c_;
    const Scenery& s_;
    Shape tile_;
};

// The base is the foot of the tree, and all heights are measured up from it in multiples of s.
void PineTree(Logo& l, Vec2 base, float s, Color needles, bool snow) {
    l.Fill(Shape::RoundedRect(base + Vec2{0, -2} * s, Vec2{1.2f, 3} * s, 0.5f), Hex(0x6b4a2b));
    // Three tiers from the bottom up, each 8 high and 5.5 above the last, with half widths 8, 6
    // and 4. At scale 1 they span 4 to 12, 9.5 to 17.5 and 15 to 23 above the base, so each covers
    // the tip of the one below.
    for (int i = 0; i < 3; ++i) {
        const float y = base.y - (4 + 5.5f * i) * s;
        const float w = (8 - 2 * i) * s;
        const Shape layer = Shape::Polygon({{base.x - w, y}, {base.x + w, y}, {base.x, y - 8 * s}});
        l.Fill(layer, needles);
        // Snow is the top 3.5 units of a tier, cut to the triangle. It has to be painted within
        // the loop: the next tier then covers all but a strip 1 unit high, while the topmost tip
        // keeps all its snow.
        if (snow) {
            l.Fill(layer.Intersect(Shape::RoundedRect({base.x, y - 6.5f * s}, {w, 2 * s}, 0)),
                   Hex(0xffffff));
        }
    }
}

void RoundTree(Logo& l, Vec2 base, float s, Color crown) {
    // The trunk runs from 1 below the base to 9 above it. The crown reaches down to 5, so painting
    // it second hides the trunk's upper end.
    l.Fill(Shape::RoundedRect(base + Vec2{0, -4} * s, Vec2{1.3f, 5} * s, 0.6f), Hex(0x7a4a25));
    const Vec2 top = base + Vec2{0, -13} * s;
    l.Fill(Shape::Circle(top, 7 * s)
               .Union(Shape::Circle(top + Vec2{-4, 3} * s, 5 * s))
               .Union(Shape::Circle(top + Vec2{4, 3} * s, 5 * s)),
           Paint::Linear(top - Vec2{0, 7 * s}, top + Vec2{0, 8 * s},
                         {{0.0f, Shade(crown, 0.2f)}, {1.0f, Shade(crown, -0.2f)}}));
}

// Each arm is a sideways piece plus an upright one, set at different heights left and right. Trunk
// and arms are joined first so that one gradient runs across the whole plant and no seams show.
void Cactus(Logo& l, Vec2 base, float s, Color green) {
    const Shape trunk = Shape::Capsule(base, base + Vec2{0, -18} * s, 3 * s);
    const Shape arms =
        Shape::Capsule(base + Vec2{0, -8} * s, base + Vec2{-6, -8} * s, 2 * s)
            .Union(Shape::Capsule(base + Vec2{-6, -8} * s, base + Vec2{-6, -14} * s, 2 * s))
            .Union(Shape::Capsule(base + Vec2{0, -11} * s, base + Vec2{5, -11} * s, 2 * s))
            .Union(Shape::Capsule(base + Vec2{5, -11} * s, base + Vec2{5, -17} * s, 2 * s));
    l.Fill(trunk.Union(arms),
           Paint::Linear(base + Vec2{-7, 0} * s, base + Vec2{6, 0} * s,
                         {{0.0f, Shade(green, 0.15f)}, {1.0f, Shade(green, -0.2f)}}));
}

void Lollipop(Logo& l, Vec2 base, float s, Color swirl) {
    l.Fill(Shape::Capsule(base, base + Vec2{0, -16} * s, 1 * s), Hex(0xffffff));
    const Vec2 top = base + Vec2{0, -20} * s;
    l.Fill(Shape::Circle(top, 7 * s), Hex(0xffffff));
    // The swirl covers 300 of 360 degrees, and the gap of 60 keeps it from looking like a closed
    // ring. The stick ends 3 units inside the white disc that was painted over it.
    l.Fill(Shape::Arc(top, 4.5f * s, 2.6f * s, 0, 300), swirl);
    l.Fill(Shape::Circle(top, 1.6f * s), swirl);
    l.Fill(Shape::Circle(top, 7 * s).Subtract(Shape::Circle(top, 6.2f * s)), Shade(swirl, -0.2f));
}

// Scattered dots (stars, snow, sugar): a jittered grid so they spread evenly without rows.
void Sparkles(Logo& l, int count, Color colour, std::uint32_t seed, float top, float bottom) {
    // Multiplying by a large odd number spreads small seeds apart. The arithmetic is unsigned, so
    // overflow wraps by definition and a seed gives the same dots on each run.
    std::uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and divides by 2 to the power 24.
        // The result lies in the range from 0 up to but not including 1.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    const int columns = 6;
    // Rounds up: 20 dots need 4 rows, the last holding only 2. A count of 0 gives 0 rows, but the
    // loop that divides by it then never runs.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const float cellW = 80.0f / columns;
        const float cellH = (bottom - top) / rows;
        // The dot stays between 15 and 85 percent of its cell, so neighbours keep their distance.
        // Each dot draws three numbers, for x, y and radius in that order; one more draw in
        // between would shift all the following dots.
        const float x = 10 + cellW * (static_cast<float>(i % columns) + 0.15f + 0.7f * next());
        const float y = top + cellH * (static_cast<float>(i / columns) + 0.15f + 0.7f * next());
        const float r = 0.7f + 1.1f * next();
        l.Fill(Shape::Circle({x, y}, r), colour);
    }
}

void StepTemple(Logo& l, Vec2 base, float s, Color stone) {
    // Five steps, each 4 high, with half widths 16, 13, 10, 7 and 4, stacked to 20 above the base.
    // Each has a gradient over its own width, so its sides shade alike at each level.
    for (int i = 0; i < 5; ++i) {
        const float half = (16 - 3 * i) * s;
        const float y = base.y - (i + 0.5f) * 4 * s;
        l.Fill(Shape::RoundedRect({base.x, y}, {half, 2 * s}, 0.3f),
               Paint::Linear({base.x - half, 0}, {base.x + half, 0},
                             {{0.0f, Shade(stone, 0.15f)}, {1.0f, Shade(stone, -0.15f)}}));
    }
    // The stairway is centred at 10 with half height 10, so it runs over all five steps. The block
    // above it starts at 19.5 and overlaps the top step by half a unit, which leaves no gap.
    l.Fill(Shape::RoundedRect({base.x, base.y - 10 * s}, {2.2f * s, 10 * s}, 0.3f),
           Shade(stone, -0.25f));
    l.Fill(Shape::RoundedRect({base.x, base.y - 22 * s}, {4 * s, 2.5f * s}, 0.4f), stone);
}

void Lighthouse(Logo& l, Vec2 base, float s) {
    // The heights form a chain: the tower ends at 26, the lamp fills 26 to 32 and the roof 32 to
    // 36. A change to one has to move those above it.
    const Shape tower = Shape::Polygon({{base.x - 4 * s, base.y},
                                        {base.x + 4 * s, base.y},
                                        {base.x + 2.6f * s, base.y - 26 * s},
                                        {base.x - 2.6f * s, base.y - 26 * s}});
    l.Fill(tower, Hex(0xf7f4ee));
    for (int i = 0; i < 3; ++i) {
        // Stripes centred 5, 13 and 21 above the base. They are wider than the tower and cut to
        // it, so they follow its taper.
        l.Fill(tower.Intersect(
                   Shape::RoundedRect({base.x, base.y - (5 + 8 * i) * s}, {6 * s, 2 * s}, 0)),
               Hex(0xe0473b));
    }
    l.Fill(Shape::RoundedRect({base.x, base.y - 29 * s}, {3 * s, 3 * s}, 0.6f), Hex(0xfff1a8));
    l.Fill(Shape::Polygon({{base.x - 4 * s, base.y - 32 * s},
                           {base.x + 4 * s, base.y - 32 * s},
                           {base.x, base.y - 36 * s}}),
           Hex(0xe0473b));
}

}  // namespace

void DrawThemeClassic(Canvas& c) {
    const Scenery s{Hex(0x5bbcff), Hex(0xd4f0ff), Hex(0x8fd46f), Hex(0x5fb84c),
                    Hex(0x49b44a), Hex(0x2f8a36), Hex(0xffffff), Hex(0xf0434c)};
    Logo l(c, s);
    l.Sun({74, 24}, 8, Hex(0xfff3a0), Hex(0xffffff, 0.6f));
    l.Cloud({30, 24}, 1.0f, Hex(0xffffff, 0.95f));
    l.Cloud({56, 34}, 0.7f, Hex(0xffffff, 0.85f));
    l.Hills(58, 68);
    RoundTree(l, {18, 66}, 0.8f, Hex(0x3f9a3c));
    l.Fairway();
    l.Finish();
}

void DrawThemeDesert(Canvas& c) {
    const Scenery s{Hex(0xffb25c), Hex(0xffecc8), Hex(0xf3c47a), Hex(0xe7a657),
                    Hex(0xf0c27b), Hex(0xc98a3e), Hex(0xfff4dc), Hex(0x2aa8c9)};
    Logo l(c, s);
    l.Sun({62, 34}, 13, Hex(0xfff1c2), Hex(0xffffff, 0.5f));
    l.Hills(60, 70);
    Cactus(l, {20, 72}, 1.0f, Hex(0x4f9a4a));
    Cactus(l, {86, 66}, 0.6f, Hex(0x5ba857));
    l.Fairway();
    l.Finish();
}

void DrawThemeWinter(Canvas& c) {
    const Scenery s{Hex(0x8cc4ee), Hex(0xeaf5ff), Hex(0xdbe9f6), Hex(0xf4f9ff),
                    Hex(0xffffff), Hex(0xc5d8ea), Hex(0xffffff), Hex(0x2f7de1)};
    Logo l(c, s);
    l.Hills(56, 68);
    PineTree(l, {18, 70}, 1.0f, Hex(0x2e7d5b), true);
    PineTree(l, {86, 64}, 0.7f, Hex(0x3a8c68), true);
    // The flakes come after the hills and trees, so they fall in front of them. In the night logo
    // the stars come first, and moon and hills cover them.
    Sparkles(l, 18, Hex(0xffffff, 0.95f), 1, 10, 60);
    l.Fairway();
    l.Finish();
}

void DrawThemeNight(Canvas& c) {
    const Scenery s{Hex(0x0f1635), Hex(0x33407e), Hex(0x22456a), Hex(0x1d5b57),
                    Hex(0x2f8a5f), Hex(0x1b5a3d), Hex(0x9fb3ff), Hex(0xffd23a)};
    Logo l(c, s);
    Sparkles(l, 18, Hex(0xffffff, 0.9f), 3, 8, 50);
    l.Sun({70, 26}, 9, Hex(0xfff6d6), Hex(0xc7d4ff, 0.35f));
    // Turns the moon's disc into a crescent by covering part of it with sky. A flat colour would
    // show as a circle, so the cover has its own gradient close to the sky at that height.
    l.Fill(Shape::Circle({75, 22}, 8),
           Paint::Linear({0, 10}, {0, 40}, {{0.0f, s.skyTop}, {1.0f, Hex(0x1b2450)}}));
    l.Hills(58, 70);
    l.Fairway();
    l.Finish();
}

void DrawThemeAutumn(Canvas& c) {
    const Scenery s{Hex(0xffb36b), Hex(0xfff0d6), Hex(0xe59a4b), Hex(0xc9763a),
                    Hex(0xb8a24a), Hex(0x7f6a2a), Hex(0xfff2e0), Hex(0xc0392b)};
    Logo l(c, s);
    l.Sun({30, 28}, 9, Hex(0xfff0c0), Hex(0xffffff, 0.45f));
    l.Hills(58, 68);
    RoundTree(l, {16, 68}, 1.0f, Hex(0xe8652d));
    RoundTree(l, {86, 64}, 0.75f, Hex(0xf2a93b));
    for (int i = 0; i < 7; ++i) {
        // Since 11 × 2 is 22, the remainder alternates between 0 and 11, and the leaves hang at y
        // 40 and 51 in turn, from x 20 to 83. The colour alternates with the same i, so each row
        // has one colour.
        const Vec2 at{20.0f + 10.5f * i, 40.0f + std::fmod(11.0f * i, 22.0f)};
        // The leaf is shaped and turned at the origin and only then moved, so the turn changes its
        // tilt and not its place.
        l.Fill(Shape::Ellipse({0, 0}, {2.6f, 1.3f}).Transformed({0, 0}, 35.0f * i).Translated(at),
               i % 2 ? Hex(0xe8652d) : Hex(0xf2a93b));
    }
    l.Fairway();
    l.Finish();
}

void DrawThemeCandy(Canvas& c) {
    const Scenery s{Hex(0xff9fd0), Hex(0xfff0f8), Hex(0xb8f2dc), Hex(0x8fe3c6),
                    Hex(0xff8cc6), Hex(0xe0559f), Hex(0xffffff), Hex(0x7b5cff)};
    Logo l(c, s);
    l.Cloud({30, 26}, 1.0f, Hex(0xffffff, 0.95f));
    l.Cloud({70, 20}, 0.8f, Hex(0xfff7b0, 0.95f));
    l.Hills(58, 68);
    Lollipop(l, {18, 72}, 1.0f, Hex(0xff4f9a));
    Lollipop(l, {86, 66}, 0.7f, Hex(0x5cc8ff));
    Sparkles(l, 12, Hex(0xffffff, 0.9f), 5, 36, 60);
    l.Fairway();
    l.Finish();
}

void DrawThemeSpace(Canvas& c) {
    const Scenery s{Hex(0x0c0d2c), Hex(0x3a2a78), Hex(0x3a2f86), Hex(0x4d3ea6),
                    Hex(0xb58cff), Hex(0x6a4fc4), Hex(0x8fe9ff), Hex(0xff4fd8)};
    Logo l(c, s);
    // A round haze that fades to zero alpha at its own radius of 26. It lies under the stars, so
    // they keep their brightness.
    l.Fill(
        Shape::Circle({36, 30}, 26),
        Paint::Radial({36, 30}, 26, {{0.0f, Hex(0xd14bd8, 0.35f)}, {1.0f, Hex(0xd14bd8, 0.0f)}}));
    Sparkles(l, 20, Hex(0xffffff, 0.9f), 9, 8, 52);
    const Vec2 planet{70, 28};
    const Shape ring =
        Shape::Ellipse(planet, {17, 4}).Subtract(Shape::Ellipse(planet, {12.5f, 2.6f}));
    l.Fill(ring.Subtract(Shape::RoundedRect(planet + Vec2{0, -3.5f}, {20, 3.5f}, 0)),
           Hex(0xf6d7a0, 0.85f));
    l.Fill(Shape::Circle(planet, 9),
           Paint::Linear(planet + Vec2{-7, -7}, planet + Vec2{7, 7},
                         {{0.0f, Hex(0xffc98a)}, {0.6f, Hex(0xe07a5f)}, {1.0f, Hex(0x7a3a5a)}}));
    l.Fill(ring.Intersect(Shape::RoundedRect(planet + Vec2{0, 2.5f}, {20, 3}, 0)), Hex(0xf6d7a0));
    l.Hills(60, 70);
    l.Fairway();
    l.Finish();
}

void DrawThemeMaya(Canvas& c) {
    const Scenery s{Hex(0x3fb0aa), Hex(0xfff0c4), Hex(0x7fbf92), Hex(0x4c9a5e),
                    Hex(0x45b04f), Hex(0x2b7f3a), Hex(0xffe6a0), Hex(0xf2b233)};
    Logo l(c, s);
    l.Sun({28, 26}, 7, Hex(0xfff5d0), Hex(0xffffff, 0.5f));
    // The two calls to Hills put the temple between the ridges. The first paints only the far one
    // and the second only the near one, because the height 200 drops the other out of the tile.
    l.Hills(60, 200);
    StepTemple(l, {62, 66}, 1.0f, Hex(0xc2b48a));
    l.Hills(200, 69);
    RoundTree(l, {16, 70}, 0.9f, Hex(0x2f8a45));
    RoundTree(l, {88, 68}, 0.75f, Hex(0x3f9a52));
    l.Fairway();
    l.Finish();
}

void DrawThemeHarbor(Canvas& c) {
    const Scenery s{Hex(0x3fa6ee), Hex(0xd8f3ff), Hex(0x5cb8e6), Hex(0x2a86c8),
                    Hex(0x7cc35a), Hex(0x3f7a3a), Hex(0xffffff), Hex(0xe5473b)};
    Logo l(c, s);
    l.Cloud({30, 22}, 0.9f, Hex(0xffffff, 0.9f));
    l.Sun({80, 20}, 6, Hex(0xfffbe0), Hex(0xffffff, 0.5f));
    // The sea: a flat band with glints.
    l.Fill(Shape::RoundedRect({50, 70}, {50, 14}, 0),
           Paint::Linear({0, 56}, {0, 84}, {{0.0f, s.hillFar}, {1.0f, s.hillNear}}));
    // The remainders run 0, 7, 2, 9, 4, 11, 6, 1, 8, so no two of the nine glints share a height
    // and they look scattered. The lowest lies at y 71, still above the fairway.
    for (int i = 0; i < 9; ++i) {
        const Vec2 p{12.0f + 9.0f * i, 60.0f + std::fmod(7.0f * i, 12.0f)};
        l.Fill(Shape::Capsule(p, p + Vec2{4, 0}, 0.45f), Hex(0xffffff, 0.55f));
    }
    Lighthouse(l, {22, 68}, 0.9f);
    l.Fill(Shape::Polygon({{52, 62}, {60, 62}, {58.5f, 64}, {53.5f, 64}}), Hex(0x7a4a2b));
    l.Fill(Shape::Polygon({{56.3f, 61.5f}, {56.3f, 50}, {62, 61}}), Hex(0xffffff));
    l.Fairway();
    l.Finish();
}

}  // namespace pb::gentextures
