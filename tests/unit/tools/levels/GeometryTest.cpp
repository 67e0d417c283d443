/*
 * Checks the two geometry steps behind the level tools: cutting a polygon into triangles, and
 * building the ground outline with rounded corners and a cup. Triangulations are judged by their
 * properties and not by a fixed list of indices, with two small helpers for area and containment.
 * The outline tests look at the points themselves and at the surface height between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Outline.h"
#include "Triangulator.h"

namespace pb::levels {
namespace {

// Twice the signed area, positive when a, b, c run anticlockwise with y up: (0,0), (1,0), (0,1)
// gives 1.
float TriangleArea2(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool in = false;
    // Counts the edges crossed by a ray going right from p; an odd count means inside. j trails i
    // by one and starts at the last point, which closes the polygon. Edges with both ends on the
    // same side of p.y are skipped, so level edges never reach the division.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

TEST(Triangulate, CoversSimplePolygonsExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> polygon;
    };
    std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"clockwise L", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
        {"collinear top", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, -5}, {0, -5}}},
        // A ground outline with a cup and a wall, closed by the deep bottom, as the generator
        // builds the earth.
        {"cup and wall",
         {{0, 0},
          {4, 0},
          {4, -0.7f},
          {5, -0.7f},
          {5, 0},
          {7, 0},
          {7, 2},
          {7.5f, 2},
          {7.5f, 0},
          {10, 0},
          {10, -30},
          {0, -30}}},
    };
    for (const Case& c : cases) {
        auto tris = Triangulate(c.polygon);
        ASSERT_TRUE(tris) << c.name;
        // A polygon of n points gives n - 2 triangles: the 12 points of the last case give 30
        // indices.
        ASSERT_EQ(tris->size(), (c.polygon.size() - 2) * 3) << c.name;
        float sum = 0;
        for (size_t i = 0; i < tris->size(); i += 3) {
            Vec2 a = c.polygon[(*tris)[i]], b = c.polygon[(*tris)[i + 1]],
                 d = c.polygon[(*tris)[i + 2]];
            float area = TriangleArea2(a, b, d);
            // Triangles must come out anticlockwise even for the clockwise L. The small tolerance
            // admits flat triangles, which points in a straight line can cause.
            EXPECT_GE(area, -1e-5f) << c.name << ": a triangle runs clockwise";
            sum += area;
            // The centroid of a flat triangle may lie right on an edge, where the inside test is
            // not reliable.
            if (area > 1e-4f) {
                EXPECT_TRUE(Inside(c.polygon, (a + b + d) / 3)) << c.name;
            }
        }
        // With no negative area among them, a sum equal to the polygon's means that nothing is
        // missing or counted twice. Both sides are doubled areas; the L covers 3, so both are 6.
        EXPECT_NEAR(sum, std::fabs(SignedArea2(c.polygon)), 1e-3) << c.name;
    }
    EXPECT_FALSE(Triangulate({{0, 0}, {1, 1}}));
}

TEST(Outline, RoundedCornersKeepTheEndsAndRunLeftToRight) {
    Outline o =
        BuildOutline({{{0, 0}, 0}, {{4, 0}, 1.5f}, {{8, 2}, 1.5f}, {{12, 2}, 0}}, std::nullopt);
    EXPECT_EQ(o.points.front(), (Vec2{0, 0}));
    EXPECT_EQ(o.points.back(), (Vec2{12, 2}));
    EXPECT_GT(o.points.size(), 8u);
    // Equal x values are allowed, since the walls of a cup are vertical.
    for (size_t i = 1; i < o.points.size(); ++i) EXPECT_GE(o.points[i].x, o.points[i - 1].x);
    // The arc stays inside the corner: below the slope's line and above the flat ground.
    for (Vec2 p : o.points) {
        EXPECT_GE(p.y, -1e-4f);
        EXPECT_LE(p.y, 2 + 1e-4f);
    }
    // Rounding lifts the corner only slightly, while halfway up the slope from (4, 0) to (8, 2)
    // the height is still 1.
    EXPECT_LT(o.SurfaceY(4), 0.1f);
    EXPECT_NEAR(o.SurfaceY(6), 1, 0.05f);
}

TEST(Outline, TheCupIsCutIntoAFlatStretch) {
    Outline o = BuildOutline({{{0, 0}, 0}, {{10, 0}, 0}}, CupSource{6, 1, 0.7f});
    ASSERT_TRUE(o.cupLeft && o.cupRight);
    // A cup of width 1 around x 6 has its rims at 5.5 and 6.5. The two indices mark the rims, and
    // the points just inside them are the corners of the floor, 0.7 down.
    EXPECT_EQ(o.points[*o.cupLeft], (Vec2{5.5f, 0}));
    EXPECT_EQ(o.points[*o.cupLeft + 1], (Vec2{5.5f, -0.7f}));
    EXPECT_EQ(o.points[*o.cupRight - 1], (Vec2{6.5f, -0.7f}));
    EXPECT_EQ(o.points[*o.cupRight], (Vec2{6.5f, 0}));
    EXPECT_FLOAT_EQ(o.MinY(), -0.7f);
    EXPECT_FLOAT_EQ(o.SurfaceY(6), -0.7f);
    // Too close to a slope, or on one.
    EXPECT_THROW(BuildOutline({{{0, 0}, 0}, {{6.6f, 0}, 0}, {{9, 1}, 0}}, CupSource{6, 1, 0.7f}),
                 OutlineError);
    // This ground rises 0.2 over the width of the cup, so the rims would stand at different
    // heights.
    EXPECT_THROW(BuildOutline({{{0, 0}, 0}, {{10, 2}, 0}}, CupSource{6, 1, 0.7f}), OutlineError);
}

}  // namespace
}  // namespace pb::levels
