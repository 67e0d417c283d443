/*
 * Validates point lists against Box2D's limits and returns the first problem as text, or nothing
 * when the list is usable. The checks run from cheap to costly, and each relies on the earlier
 * ones: the count comes first, then finiteness, then spacing, and for polygons convexity and area
 * last.
 */
#include "engine/physics/ShapeChecks.h"

#include <box2d/box2d.h>

#include <cmath>

namespace pb {

// The constants are repeated in the header so that it need not include Box2D. A Box2D built with
// other limits stops the compilation here; the message texts spell the numbers out and must be
// changed by hand.
static_assert(kMinPointDistance == b2_linearSlop);
static_assert(kMaxPolygonPoints == b2_maxPolygonVertices);

namespace {

bool Finite(std::span<const Vec2> points) {
    for (Vec2 p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

// Needs at least one point, since n - 1 would wrap for an empty list; the callers check the count
// first. A closed list also tests the last point against the first: 4 points give 4 pairs, an open
// list 3.
std::optional<std::string> CheckSpacing(std::span<const Vec2> points, bool closed) {
    size_t n = points.size();
    size_t pairs = closed ? n : n - 1;
    for (size_t i = 0; i < pairs; ++i) {
        size_t j = (i + 1) % n;
        if (!FarEnough(points[i], points[j]))
            return "points " + std::to_string(i) + " and " + std::to_string(j) +
                   " are closer than 0.005";
    }
    return std::nullopt;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

bool FarEnough(Vec2 a, Vec2 b) {
    // The same float expression as Box2D's own assertion.
    Vec2 c = b - a;
    // Strictly greater, so points exactly at the limit count as too close. NaN also compares
    // false.
    return c.x * c.x + c.y * c.y > kMinPointDistance * kMinPointDistance;
}

std::optional<std::string> CheckChain(std::span<const Vec2> points, bool loop) {
    size_t need = loop ? 3 : 2;
    if (points.size() < need) return "needs at least " + std::to_string(need) + " points";
    if (!Finite(points)) return "points must be finite numbers";
    return CheckSpacing(points, loop);
}

std::optional<std::string> CheckEdges(std::span<const Vec2> points) {
    if (points.size() < 2) return "needs at least 2 points";
    if (!Finite(points)) return "points must be finite numbers";
    return CheckSpacing(points, false);
}

std::optional<std::string> CheckPolygon(std::span<const Vec2> points) {
    size_t n = points.size();
    if (n < 3 || n > static_cast<size_t>(kMaxPolygonPoints)) return "needs 3 to 8 points";
    if (!Finite(points)) return "points must be finite numbers";
    if (auto spacing = CheckSpacing(points, true)) return spacing;
    // Every other point strictly on the same side of every edge: convex and simple (a
    // star whose turns all agree fails this too).
    float side = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = points[i];
        // The spacing check has ruled out zero-length edges, so the division by len below is
        // sound.
        Vec2 e = points[(i + 1) % n] - a;
        float len = e.Length();
        for (size_t j = 0; j < n; ++j) {
            if (j == i || j == (i + 1) % n) continue;
            // Signed distance of the point from the edge's line, positive on the left. For the
            // edge (0,0) to (1,0) and the point (1,1) it is 1. Anything within 0.0025 of the line
            // counts as collinear.
            float dist = Cross(e, points[j] - a) / len;
            if (std::fabs(dist) < 0.5f * kMinPointDistance) return "points are not strictly convex";
            // The first distance fixes the side for all edges, which is how either winding is
            // accepted.
            if (side == 0) side = dist;
            if ((dist > 0) != (side > 0)) return "points are not convex";
        }
    }
    // The sum is twice the signed area, hence the half in the comparison.
    float area = 0;
    for (size_t i = 0; i < n; ++i) area += Cross(points[i], points[(i + 1) % n]);
    if (std::fabs(area) * 0.5f < kMinPointDistance * kMinPointDistance)
        return "polygon has no area";
    return std::nullopt;
}

}  // namespace pb
