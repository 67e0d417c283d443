/*
 * Cuts a polygon into triangles by walking a ring of vertex indices and clipping one convex,
 * unobstructed corner at a time until three remain. The signed area decides the ring's direction
 * first, because the ear test accepts only left turns. When a full search finds no ear, a nearly
 * straight corner is clipped instead, and if there is none either the result is empty.
 */
#include "Triangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pb::levels {

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Whether p lies inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // The small negative tolerance counts points on an edge as inside, so a vertex touching the
    // ear's border blocks it.
    constexpr float kEps = 1e-7f;
    return Cross(a, b, p) >= -kEps && Cross(b, c, p) >= -kEps && Cross(c, a, p) >= -kEps;
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& polygon) {
    float sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::optional<std::vector<int>> Triangulate(const std::vector<Vec2>& polygon) {
    const int n = static_cast<int>(polygon.size());
    if (n < 3) return std::nullopt;
    std::vector<int> ring(n);
    std::iota(ring.begin(), ring.end(), 0);
    // Only the indices are reversed, so the triples still refer to the caller's point order.
    if (SignedArea2(polygon) < 0) std::reverse(ring.begin(), ring.end());

    std::vector<int> out;
    out.reserve(static_cast<size_t>(n - 2) * 3);
    int guard = 0;
    size_t i = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        // With i = 0 on a counter-clockwise unit square this tests corner 3, 0, 1; clipping it
        // leaves 1, 2, 3 as the last triangle.
        int ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        Vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
        float turn = Cross(a, b, c);
        bool ear = false;
        if (turn > 1e-9f) {
            ear = true;
            for (size_t k = 0; k < m && ear; ++k) {
                int ip = ring[k];
                if (ip == ia || ip == ib || ip == ic) continue;
                Vec2 p = polygon[ip];
                // A vertex sitting on a corner of the ear (a duplicate point) does not block it.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            continue;
        }
        ++i;
        // The guard restarts after each clip, so passing 2 * m means every corner of the current
        // ring has failed.
        if (++guard > static_cast<int>(2 * m)) {
            // Only straight-line vertices are left to clip: take one as a zero-area triangle.
            bool clipped = false;
            for (size_t k = 0; k < m; ++k) {
                int pa = ring[(k + m - 1) % m], pb = ring[k], pc = ring[(k + 1) % m];
                float t = Cross(polygon[pa], polygon[pb], polygon[pc]);
                // The tolerance grows with the coordinates, as float rounding does.
                if (std::fabs(t) <=
                    1e-6f * (1 + std::fabs(polygon[pb].x) + std::fabs(polygon[pb].y))) {
                    out.insert(out.end(), {pa, pb, pc});
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                    clipped = true;
                    break;
                }
            }
            if (!clipped) return std::nullopt;
            guard = 0;
        }
    }
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return out;
}

}  // namespace pb::levels
