/*
 * Builds shapes as distance functions with a bounding box and, where possible, a vector outline.
 * The basic shapes wrap one primitive with Plain and attach it through WithVector; combining
 * shapes copies the operands into a new function, so a result owns all it needs and evaluating it
 * walks the whole tree. The vector form is fragile: Ring, Offset, Transformed and Translated give
 * none, and the set operations keep it only when their operands allow. WithOutline can supply one
 * afterwards.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pb::gentextures {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float len2 = Vec2::Dot(ba, ba);
    // Projects `p` on the segment as a share of its length, clamped so that points past an end
    // measure to that end. A segment of zero length counts as the point `a`.
    const float h = len2 > 0 ? std::clamp(Vec2::Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).Length();
}

// Needs at least one point, since the first one seeds the box.
Bounds BoundsOf(const std::vector<Vec2>& points) {
    Bounds b{points.front(), points.front()};
    for (Vec2 p : points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// With y pointing down, positive degrees turn clockwise on screen: {1, 0} by 90 gives {0, 1}.
Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDegToRad);
    const float s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Bounds Bounds::Union(const Bounds& a, const Bounds& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

// Boxes that don't overlap give a result whose min exceeds its max on some axis.
Bounds Bounds::Intersection(const Bounds& a, const Bounds& b) {
    return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
            {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

// Distance grows fastest straight away from the outline, so its slope, sampled 0.05 units to
// either side, points outward. The missing division by 2e doesn't matter because the result is
// normalized.
Vec2 Shape::Normal(Vec2 p) const {
    constexpr float e = 0.05f;
    const float dx = distance_({p.x + e, p.y}) - distance_({p.x - e, p.y});
    const float dy = distance_({p.x, p.y + e}) - distance_({p.x, p.y - e});
    return Vec2{dx, dy}.Normalized();
}

// Callable only on a temporary or moved shape, which it passes on; copies then share the one
// immutable outline.
Shape Shape::WithVector(VectorShape v) && {
    vector_ = std::make_shared<const VectorShape>(std::move(v));
    return std::move(*this);
}

namespace {
VectorShape Plain(VectorPrimitive p) { return {{{VectorTerm::Op::Add, {std::move(p)}}}}; }
}  // namespace

// Every vector form here starts with an Add term and cuts are appended after it, so a single term
// means a plain union. The pointer reaches into this shape's outline and must not outlive it.
const std::vector<VectorPrimitive>* Shape::PlainParts() const {
    if (!vector_ || vector_->terms.size() != 1) return nullptr;
    return &vector_->terms.front().parts;
}

Shape Shape::Circle(Vec2 centre, float radius) {
    return Shape([=](Vec2 p) { return (p - centre).Length() - radius; },
                 {{centre.x - radius, centre.y - radius}, {centre.x + radius, centre.y + radius}})
        .WithVector(Plain(VectorPrimitive::Ellipse(centre, {radius, radius})));
}

Shape Shape::Ellipse(Vec2 centre, Vec2 radii) {
    // Scaled circle distance corrected by the gradient length: exact on the outline, which is
    // where anti-aliasing needs it.
    return Shape(
               [=](Vec2 p) {
                   const Vec2 q = p - centre;
                   const float k0 = Vec2{q.x / radii.x, q.y / radii.y}.Length();
                   const float k1 =
                       Vec2{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)}.Length();
                   // At the centre k0 and k1 both go to zero, so the quotient below would be 0 /
                   // 0; the nearest outline is the shorter radius away.
                   if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
                   // With radii {10, 5} and a point 20 to the right, k0 = 2 and k1 = 0.2, which
                   // gives 2 * 1 / 0.2 = 10. Both radii must be above zero.
                   return k0 * (k0 - 1.0f) / k1;
               },
               {{centre.x - radii.x, centre.y - radii.y}, {centre.x + radii.x, centre.y + radii.y}})
        .WithVector(Plain(VectorPrimitive::Ellipse(centre, radii)));
}

Shape Shape::RoundedRect(Vec2 centre, Vec2 halfSize, float radius) {
    const float r = std::clamp(radius, 0.0f, std::min(halfSize.x, halfSize.y));
    return Shape(
               [=](Vec2 p) {
                   // Folds the four corners into one and measures from the centre of its rounding
                   // circle. With half size {20, 16} and r 5, a point 23 to the right gives q =
                   // {8, -11} and the distance 8 + 0 - 5 = 3.
                   const Vec2 q{std::fabs(p.x - centre.x) - halfSize.x + r,
                                std::fabs(p.y - centre.y) - halfSize.y + r};
                   const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                   // The second term counts only inside, where `outside` is zero: the centre of
                   // that same rectangle gives 0 - 11 - 5 = -16.
                   return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - r;
               },
               {centre - halfSize, centre + halfSize})
        .WithVector(Plain(VectorPrimitive::Rect(centre, halfSize, r)));
}

Shape Shape::Capsule(Vec2 a, Vec2 b, float radius) {
    const Bounds box = BoundsOf({a, b});
    return Shape([=](Vec2 p) { return SegmentDistance(p, a, b) - radius; }, box.Grown(radius))
        .WithVector(Plain(VectorPrimitive::Capsule(a, b, radius)));
}

Shape Shape::Polygon(std::vector<Vec2> points) {
    const Bounds box = BoundsOf(points);
    // Must come before the lambda below, which moves `points` away.
    VectorShape outline = Plain(VectorPrimitive::Polygon(points));
    return Shape(
               [pts = std::move(points)](Vec2 p) {
                   float d = 1e30f;
                   bool inside = false;
                   const std::size_t n = pts.size();
                   for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                       const Vec2 a = pts[i];
                       const Vec2 b = pts[j];
                       d = std::min(d, SegmentDistance(p, a, b));
                       // Counts edges crossed by a ray to the right; an odd count means inside.
                       // The strict comparison on both ends counts a shared corner once and skips
                       // level edges, so the division never meets a zero height.
                       if ((a.y > p.y) != (b.y > p.y) &&
                           p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                           inside = !inside;
                       }
                   }
                   return inside ? -d : d;
               },
               box)
        .WithVector(std::move(outline));
}

Shape Shape::Ring(Vec2 centre, float radius, float width) {
    const float outer = radius + width * 0.5f;
    // Folding the distance about the centre line makes a band: radius 9 and width 3 cover 7.5 to
    // 10.5.
    return {[=](Vec2 p) { return std::fabs((p - centre).Length() - radius) - width * 0.5f; },
            {{centre.x - outer, centre.y - outer}, {centre.x + outer, centre.y + outer}}};
}

Shape Shape::Arc(Vec2 centre, float radius, float width, float from, float to) {
    const float outer = radius + width * 0.5f;
    const float a0 = from * kDegToRad;
    const float a1 = to * kDegToRad;
    return Shape(
               [=](Vec2 p) {
                   const Vec2 q = p - centre;
                   // atan2 gives -180 to 180 degrees, while an arc may run past that: for one from
                   // 90 to 270, a point at -135 becomes 225 and counts as on it.
                   float angle = std::atan2(q.y, q.x);
                   // Bring the angle into [a0, a0 + 2pi) to test whether it lies on the arc.
                   const float twoPi = 2.0f * std::numbers::pi_v<float>;
                   while (angle < a0) angle += twoPi;
                   while (angle >= a0 + twoPi) angle -= twoPi;
                   // If `to` is below `from` this never holds, and only the two end caps remain.
                   if (angle <= a1) return std::fabs(q.Length() - radius) - width * 0.5f;
                   const Vec2 e0 = centre + Vec2{std::cos(a0), std::sin(a0)} * radius;
                   const Vec2 e1 = centre + Vec2{std::cos(a1), std::sin(a1)} * radius;
                   // Off the arc's span the nearer end point counts, which makes the round caps;
                   // they reach beyond the given angles.
                   return std::min((p - e0).Length(), (p - e1).Length()) - width * 0.5f;
               },
               {{centre.x - outer, centre.y - outer}, {centre.x + outer, centre.y + outer}})
        .WithVector(Plain(VectorPrimitive::Arc(centre, radius, width, from, to)));
}

Shape Shape::Star(Vec2 centre, int points, float outer, float inner, float rotation) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // Tips and notches alternate in steps of 180 / points, 36 degrees for five tips; -90 puts
        // the first tip at the top.
        const float a = (rotation - 90.0f + 180.0f * static_cast<float>(i) / points) * kDegToRad;
        pts.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(std::move(pts));
}

Shape Shape::Union(const Shape& other) const {
    Shape s([a = *this, b = other](Vec2 p) { return std::min(a(p), b(p)); },
            Bounds::Union(bounds_, other.bounds_));
    const auto* mine = PlainParts();
    const auto* theirs = other.PlainParts();
    // Two plain unions merge into one Add term. An operand with cuts can't, as its later terms
    // belong to it alone, so the result then has no vector form.
    if (!mine || !theirs) return s;
    VectorTerm all{VectorTerm::Op::Add, *mine};
    all.parts.insert(all.parts.end(), theirs->begin(), theirs->end());
    return std::move(s).WithVector({{std::move(all)}});
}

Shape Shape::Intersect(const Shape& other) const {
    Shape s([a = *this, b = other](Vec2 p) { return std::max(a(p), b(p)); },
            Bounds::Intersection(bounds_, other.bounds_));
    const auto* theirs = other.PlainParts();
    // This shape may already carry cuts, since the new term goes at the end; the other must be
    // plain to fit in one term.
    if (!vector_ || !theirs) return s;
    VectorShape v = *vector_;
    v.terms.push_back({VectorTerm::Op::Intersect, *theirs});
    return std::move(s).WithVector(std::move(v));
}

Shape Shape::Subtract(const Shape& other) const {
    // Negating `b` swaps its inside and outside, so max keeps what is in `a` but not in `b`.
    // Cutting can't enlarge a shape, so the box stays.
    Shape s([a = *this, b = other](Vec2 p) { return std::max(a(p), -b(p)); }, bounds_);
    const auto* theirs = other.PlainParts();
    if (!vector_ || !theirs) return s;
    VectorShape v = *vector_;
    v.terms.push_back({VectorTerm::Op::Subtract, *theirs});
    return std::move(s).WithVector(std::move(v));
}

Shape Shape::Offset(float amount) const {
    // Growing rounds a polygon's outer corners, as distance spreads in circles around them.
    // Shrinking keeps the old box, which is larger than needed but still holds the shape.
    return {[a = *this, amount](Vec2 p) { return a(p) - amount; },
            bounds_.Grown(std::max(amount, 0.0f))};
}

Shape Shape::Transformed(Vec2 pivot, float degrees, Vec2 scale) const {
    // Bounds: transform the corners of the old box.
    const Vec2 corners[4] = {
        bounds_.min, {bounds_.max.x, bounds_.min.y}, bounds_.max, {bounds_.min.x, bounds_.max.y}};
    std::vector<Vec2> moved;
    for (Vec2 c : corners) {
        const Vec2 s{(c.x - pivot.x) * scale.x, (c.y - pivot.y) * scale.y};
        moved.push_back(pivot + Rotate(s, degrees));
    }
    // Distances are measured in the unscaled shape and must be converted back; under uneven
    // scaling the smaller factor avoids overstating them.
    const float minScale = std::min(std::fabs(scale.x), std::fabs(scale.y));
    return {[a = *this, pivot, degrees, scale, minScale](Vec2 p) {
                // Undoes the transform in reverse, first the turn and then the scale, so neither
                // scale factor may be zero.
                const Vec2 r = Rotate(p - pivot, -degrees);
                return a(pivot + Vec2{r.x / scale.x, r.y / scale.y}) * minScale;
            },
            BoundsOf(moved)};
}

// Distance and bounds stay as they were, so `points` must trace the same outline or the two forms
// will differ.
Shape Shape::WithOutline(std::vector<Vec2> points) const {
    Shape s = *this;
    return std::move(s).WithVector(Plain(VectorPrimitive::Polygon(std::move(points))));
}

Shape Shape::Translated(Vec2 by) const {
    // Moving the sample point back by `by` moves the shape forward, and the box must shift with
    // it.
    return {[a = *this, by](Vec2 p) { return a(p - by); }, {bounds_.min + by, bounds_.max + by}};
}

}  // namespace pb::gentextures
