/*
 * Turns the ground points of a source into the polyline that the generator builds from, and
 * answers height queries on it. BuildOutline works in a fixed order: corners become arcs, points
 * that nearly coincide are dropped, x is made non-decreasing, and the cup is cut last. The cup
 * must come last because its rim is remembered by index, which a later insertion or removal would
 * shift.
 */
#include "Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace pb::levels {

namespace {

constexpr float kArcStepRadians = 10.0f * std::numbers::pi_v<float> / 180.0f;

void AddRoundedCorner(std::vector<Vec2>& out, Vec2 prev, Vec2 corner, Vec2 next, float radius) {
    Vec2 u = (prev - corner).Normalized();
    Vec2 v = (next - corner).Normalized();
    float cosAngle = std::clamp(Vec2::Dot(u, v), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);  // inner angle between the two legs
    // On a nearly straight corner the two leg directions almost cancel out, so their sum gives no
    // usable bisector; the corner stays a plain point.
    if (radius <= 0 || angle > std::numbers::pi_v<float> - 0.01f) {
        out.push_back(corner);
        return;
    }
    float half = angle / 2;
    // The arc touches each leg at radius / tan(half) from the corner; for a right angle that is
    // the radius itself.
    float tangent = radius / std::tan(half);
    // Neighbouring arcs share a leg: each may use at most half of it.
    float limit = std::min(Vec2::Distance(prev, corner), Vec2::Distance(next, corner)) / 2;
    // A radius too large for the legs is reduced, not refused: a right angle with radius 3 and a
    // shorter leg of 4 gets a tangent of 2, and so radius 2.
    if (tangent > limit) {
        tangent = limit;
        radius = tangent * std::tan(half);
    }
    Vec2 t1 = corner + u * tangent;
    Vec2 t2 = corner + v * tangent;
    Vec2 bisector = (u + v).Normalized();
    Vec2 centre = corner + bisector * (radius / std::sin(half));
    float a1 = std::atan2(t1.y - centre.y, t1.x - centre.x);
    float a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
    // The raw difference can go the long way round where atan2 jumps: from 170 to -170 degrees it
    // is -340, which the loops turn into 20.
    float sweep = a2 - a1;
    while (sweep > std::numbers::pi_v<float>) sweep -= 2 * std::numbers::pi_v<float>;
    while (sweep < -std::numbers::pi_v<float>) sweep += 2 * std::numbers::pi_v<float>;
    // A sweep of 45 degrees gives 5 steps and so 6 points, both tangent points included.
    int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStepRadians)));
    for (int i = 0; i <= steps; ++i) {
        float a = a1 + sweep * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

void RemoveNearDuplicates(std::vector<Vec2>& pts) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The distance is taken to the last point kept, not to the previous input point, so a row
        // of tiny steps still leaves a point about every 0.02.
        if (!out.empty() && Vec2::Distance(out.back(), pts[i]) < 0.02f) {
            // The end point is a join point: it stays exact.
            if (i + 1 == pts.size() && out.size() > 1) out.back() = pts[i];
            continue;
        }
        out.push_back(pts[i]);
    }
    pts = std::move(out);
}

void CutCup(Outline& o, const CupSource& cup) {
    float left = cup.x - cup.width / 2;
    float right = cup.x + cup.width / 2;
    constexpr float kFlatMargin = 0.2f;
    for (size_t i = 0; i + 1 < o.points.size(); ++i) {
        Vec2 a = o.points[i], b = o.points[i + 1];
        // The segment must span the cup and its margins: a cup of width 1 at x 8 needs ground from
        // 7.3 or less to 8.7 or more.
        if (a.x > left - kFlatMargin || b.x < right + kFlatMargin) continue;
        // As x never decreases, no other segment can span the cup, so a slope here ends the search
        // in the error below.
        if (std::fabs(a.y - b.y) > 1e-4f) break;
        float y = a.y;
        std::vector<Vec2> cut = {
            {left, y}, {left, y - cup.depth}, {right, y - cup.depth}, {right, y}};
        o.points.insert(o.points.begin() + static_cast<std::ptrdiff_t>(i) + 1, cut.begin(),
                        cut.end());
        // The cut went in after point i, so the rims are i + 1 and i + 4, with the two floor
        // corners between them.
        o.cupLeft = i + 1;
        o.cupRight = i + 4;
        return;
    }
    throw OutlineError("the cup at x " + Num(cup.x) +
                       " must lie on one flat stretch of ground with 0.2 to spare on each side");
}

}  // namespace

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float Outline::SurfaceY(float x) const {
    float best = -1e30f;
    bool found = false;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec2 a = points[i], b = points[i + 1];
        if (x < a.x || x > b.x) continue;
        // A vertical segment has no slope to interpolate along and would divide by zero, so it
        // gives its upper end.
        float y = b.x == a.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        best = found ? std::max(best, y) : y;
        found = true;
    }
    // An x beyond either end gets the height of the first point, also past the right end.
    return found ? best : points.front().y;
}

float Outline::MinY() const {
    float m = points.front().y;
    for (Vec2 p : points) m = std::min(m, p.y);
    return m;
}

float Outline::MaxY() const {
    float m = points.front().y;
    for (Vec2 p : points) m = std::max(m, p.y);
    return m;
}

Outline BuildOutline(const std::vector<GroundPoint>& ground, const std::optional<CupSource>& cup) {
    Outline o;
    for (size_t i = 0; i < ground.size(); ++i) {
        // The first and last points lack a second neighbour for an arc and are the join points, so
        // a `round` on them has no effect.
        if (i == 0 || i + 1 == ground.size() || ground[i].round <= 0) {
            o.points.push_back(ground[i].at);
            continue;
        }
        AddRoundedCorner(o.points, ground[i - 1].at, ground[i].at, ground[i + 1].at,
                         ground[i].round);
    }
    RemoveNearDuplicates(o.points);
    for (size_t i = 1; i < o.points.size(); ++i) {
        // Arcs are computed in floats; keep x monotone against rounding.
        o.points[i].x = std::max(o.points[i].x, o.points[i - 1].x);
    }
    if (cup) CutCup(o, *cup);
    return o;
}

}  // namespace pb::levels
