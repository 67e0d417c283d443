/*
 * Checks the meshes made for partly filled images by what they cover, not by their exact vertices
 * or triangle order. Build makes a mesh for a fixed 100 by 100 square, and Covered and Area reduce
 * it to point tests and a total area. Radial fills are compared with SweptBy, a separate model
 * that works from angles alone. The linear and limit cases use points and areas worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ImageFill.h"

namespace pb {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Mesh {
    std::vector<UiVertex> v;
    std::vector<int> idx;
};

Mesh Build(FillMethod m, float amount, FillOrigin origin, bool clockwise) {
    Mesh mesh;
    // The square is centred on (0, 0), which lets SweptBy take angles straight from a point's
    // coordinates.
    ImageFill::Build({-50, -50, 100, 100}, {0, 1, 1, -1}, m, amount, origin, clockwise, mesh.v,
                     mesh.idx);
    return mesh;
}

// Works for either winding: a point is outside only if the three cross products have mixed signs,
// and a point on an edge counts as inside. For (0,0), (10,0), (0,10) the point (2,2) gives 20, 60,
// 20 and is inside, while (8,8) gives a negative second product and is outside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto cross = [](Vec2 o, Vec2 x, Vec2 y) {
        return (x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x);
    };
    // A point on the line of such a triangle would give three zeros, which the sign test takes for
    // inside.
    if (std::fabs(cross(a, b, c)) < 1e-6f) return false;  // a degenerate triangle covers nothing
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

bool Covered(const Mesh& m, Vec2 p) {
    // Adding to i, not subtracting from the unsigned size, keeps the loop from running on an empty
    // mesh.
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3)
        if (InTriangle(p, m.v[m.idx[i]].position, m.v[m.idx[i + 1]].position,
                       m.v[m.idx[i + 2]].position))
            return true;
    return false;
}

// Sums absolute areas, so winding does not matter but overlapping triangles count twice. A
// matching total therefore also speaks against overlaps.
float Area(const Mesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3) {
        Vec2 a = m.v[m.idx[i]].position, b = m.v[m.idx[i + 1]].position,
             c = m.v[m.idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

// Whether a clock hand starting at `origin` and sweeping `amount` of a turn passes the point
// (the square element seen from its centre).
bool SweptBy(Vec2 p, float amount, FillOrigin origin, bool clockwise) {
    float start = origin == FillOrigin::Bottom  ? -kPi / 2
                  : origin == FillOrigin::Right ? 0
                  : origin == FillOrigin::Top   ? kPi / 2
                                                : kPi;
    float angle = std::atan2(p.y, p.x);
    float travelled = clockwise ? start - angle : angle - start;
    // fmod keeps the sign of its first argument, so whole turns are added first. Clockwise from
    // the bottom, a point on the right gives -90 - 0 = -90 degrees, which becomes 270: three
    // quarters of a turn.
    travelled = std::fmod(travelled + 4 * kPi, 2 * kPi);
    return travelled < amount * 2 * kPi;
}

TEST(ImageFill, RadialSweepsCoverExactlyThePassedAngles) {
    const FillOrigin origins[] = {FillOrigin::Bottom, FillOrigin::Right, FillOrigin::Top,
                                  FillOrigin::Left};
    const float amounts[] = {0.05f, 0.125f, 0.3f, 0.5f, 0.62f, 0.75f, 0.875f, 0.97f};
    for (FillOrigin origin : origins) {
        for (bool clockwise : {true, false}) {
            for (float amount : amounts) {
                Mesh m = Build(FillMethod::Radial360, amount, origin, clockwise);
                int wrong = 0;
                // Sample points away from the sweep's edges.
                for (float y = -47.5f; y < 50; y += 5)
                    for (float x = -47.5f; x < 50; x += 5) {
                        Vec2 p{x, y};
                        // Some grid points, such as (2.5, 2.5), lie exactly on the hand at an
                        // eighth of a turn, where rounding decides. A mismatch counts only if it
                        // is away from both the hand and the start.
                        if (Covered(m, p) != SweptBy(p, amount, origin, clockwise)) {
                            // Points within 3 degrees of the hand are not judged.
                            bool nearEdge = SweptBy(p, amount + 0.01f, origin, clockwise) !=
                                                SweptBy(p, amount - 0.01f, origin, clockwise) ||
                                            SweptBy(p, 0.01f, origin, clockwise) !=
                                                SweptBy(p, 0, origin, clockwise);
                            if (!nearEdge) ++wrong;
                        }
                    }
                EXPECT_EQ(wrong, 0)
                    << "origin " << int(origin) << " cw " << clockwise << " amount " << amount;
            }
        }
    }
}

TEST(ImageFill, EighthsOfATurnCoverEighthsOfTheArea) {
    // Between the eighths the hand crosses the square unevenly: the fill is by angle, as on a
    // clock face.
    for (int eighths = 1; eighths < 8; ++eighths) {
        // Each eighth is a right triangle with two sides of 50, so 1250. The 0.05 turn below is 18
        // degrees, a triangle of about 406, where a fill by area would give 500.
        Mesh m = Build(FillMethod::Radial360, eighths / 8.0f, FillOrigin::Right, false);
        EXPECT_NEAR(Area(m), eighths * 1250.0f, 0.5f) << eighths;
    }
    EXPECT_NEAR(Area(Build(FillMethod::Radial360, 0.05f, FillOrigin::Bottom, true)),
                0.5f * 50 * 50 * std::tan(0.1f * kPi), 0.5f);
}

TEST(ImageFill, HalfClockFromTheTopClockwiseIsTheRightHalf) {
    Mesh m = Build(FillMethod::Radial360, 0.5f, FillOrigin::Top, true);
    // Vertices on the centre line may fall slightly to the left by rounding.
    for (const UiVertex& v : m.v) EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_NEAR(Area(m), 5000, 0.5f);
    // Texture coordinates follow the positions: x -50..50 is u 0..1, y -50..50 is v 1..0.
    for (const UiVertex& v : m.v) {
        EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-5f);
        EXPECT_NEAR(v.uv.y, 1 - (v.position.y + 50) / 100, 1e-5f);
    }
}

TEST(ImageFill, EmptyFullAndLinearFills) {
    EXPECT_TRUE(Build(FillMethod::Radial360, 0, FillOrigin::Top, true).idx.empty());
    // An amount below the range is treated as empty. With no fill method the amount is ignored, so
    // 0 still gives the whole square.
    EXPECT_TRUE(Build(FillMethod::Horizontal, -1, FillOrigin::Left, true).idx.empty());
    EXPECT_NEAR(Area(Build(FillMethod::Radial360, 1, FillOrigin::Top, true)), 10000, 0.01f);
    EXPECT_NEAR(Area(Build(FillMethod::None, 0, FillOrigin::Top, true)), 10000, 0.01f)
        << "no fill: all";

    // 0.3 of the width is 30 units: x -50 to -20 from the left and 20 to 50 from the right. A
    // quarter of the height is 25, so the bottom fill ends at y -25 and the top one starts at 25.
    Mesh left = Build(FillMethod::Horizontal, 0.3f, FillOrigin::Left, true);
    EXPECT_TRUE(Covered(left, {-45, 0}));
    EXPECT_FALSE(Covered(left, {-15, 0}));
    Mesh right = Build(FillMethod::Horizontal, 0.3f, FillOrigin::Right, true);
    EXPECT_TRUE(Covered(right, {45, 0}));
    EXPECT_FALSE(Covered(right, {15, 0}));
    Mesh bottom = Build(FillMethod::Vertical, 0.25f, FillOrigin::Bottom, true);
    EXPECT_TRUE(Covered(bottom, {0, -30}));
    EXPECT_FALSE(Covered(bottom, {0, -20}));
    Mesh top = Build(FillMethod::Vertical, 0.25f, FillOrigin::Top, true);
    EXPECT_TRUE(Covered(top, {0, 30}));
    EXPECT_NEAR(Area(top), 2500, 0.01f);
}

}  // namespace
}  // namespace pb
