/*
 * Carries a collider's geometry through an affine frame into the body's space and creates one
 * Box2D fixture per shape. Except for circles, each Add method first fills the shared scratch_
 * buffer through Map, so its contents last only until the next such call. Shapes that fail the
 * checks raise skipped_ and create nothing; the others go through Create, which appends the
 * fixture to the caller's list.
 */
#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ShapeChecks.h"

namespace pb {

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

// Shoelace formula, positive for counter-clockwise points. The modulo closes the ring: the square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(std::span<const Vec2> p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5f;
}

/// Drops points that a scale has pushed closer than Box2D accepts to their kept neighbour.
void DropClosePoints(std::vector<Vec2>& p, bool loop) {
    if (p.empty()) return;
    size_t kept = 1;
    // Compares with the last kept point, not the previous one, so a run of tiny steps cannot
    // vanish as a whole: at x = 0, 0.003, 0.006 the middle point goes and 0.006 stays.
    for (size_t i = 1; i < p.size(); ++i) {
        if (FarEnough(p[kept - 1], p[i])) p[kept++] = p[i];
    }
    p.resize(kept);
    // The closing edge of a loop needs the same spacing. The last point gives way, so the first
    // keeps its place.
    if (loop && p.size() > 1 && !FarEnough(p.back(), p.front())) p.pop_back();
}

}  // namespace

ShapeBuilder::ShapeBuilder(b2Body& body, const Affine2& frame, const b2FixtureDef& base,
                           std::vector<b2Fixture*>& out)
    : body_(body), frame_(frame), base_(base), out_(out) {}

void ShapeBuilder::Map(std::span<const Vec2> points) {
    scratch_.clear();
    for (Vec2 p : points) scratch_.push_back(frame_.Apply(p));
}

void ShapeBuilder::Create(const b2Shape& shape) {
    // Works on a copy, so base_ never holds a pointer to the caller's local shape. CreateFixture
    // clones the shape, which may therefore die right after.
    b2FixtureDef def = base_;
    def.shape = &shape;
    out_.push_back(body_.CreateFixture(&def));
}

void ShapeBuilder::AddCircle(Vec2 center, float radius) {
    // A Box2D circle cannot become an ellipse, so the larger axis scale wins: radius 1 under
    // scales 2 and 3 becomes 3.
    float r = radius * std::max(frame_.AxisScaleX(), frame_.AxisScaleY());
    Vec2 c = frame_.Apply(center);
    // Written as !(r > 0) so that NaN is refused along with zero and negative radii.
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
        ++skipped_;
        return;
    }
    b2CircleShape shape;
    shape.m_p = ToB2(c);
    shape.m_radius = r;
    Create(shape);
}

void ShapeBuilder::AddBox(Vec2 center, Vec2 size) {
    Vec2 h = size * 0.5f;
    const Vec2 corners[4] = {center + Vec2{-h.x, -h.y}, center + Vec2{h.x, -h.y},
                             center + Vec2{h.x, h.y}, center + Vec2{-h.x, h.y}};
    AddPolygon(corners);
}

void ShapeBuilder::AddPolygon(std::span<const Vec2> points) {
    Map(points);
    // Besides the geometry, this check bounds the point count, which keeps the fixed array below
    // from overflowing.
    if (CheckPolygon(scratch_)) {
        ++skipped_;
        return;
    }
    b2Vec2 v[kMaxPolygonPoints];
    for (size_t i = 0; i < scratch_.size(); ++i) v[i] = ToB2(scratch_[i]);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(scratch_.size()));
    Create(shape);
}

void ShapeBuilder::AddEdges(std::span<const Vec2> points) {
    Map(points);
    // Adding 1 to i, rather than subtracting 1 from the unsigned size, keeps an empty list from
    // wrapping around. A bad segment is skipped alone; its neighbours are still made.
    for (size_t i = 0; i + 1 < scratch_.size(); ++i) {
        Vec2 a = scratch_[i], b = scratch_[i + 1];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
            !std::isfinite(b.y) || !FarEnough(a, b)) {
            ++skipped_;
            continue;
        }
        b2EdgeShape shape;
        shape.SetTwoSided(ToB2(a), ToB2(b));
        Create(shape);
    }
}

void ShapeBuilder::AddChain(std::span<const Vec2> points, bool loop) {
    Map(points);
    DropClosePoints(scratch_, loop);
    if (CheckChain(scratch_, loop)) {
        ++skipped_;
        return;
    }
    // Box2D's chains collide on the right of their direction (outside of a counter-clockwise
    // loop). Ours collide on the left in object space; a mirroring frame swaps the sides.
    bool reverse = loop ? SignedArea(scratch_) < 0 : frame_.Determinant() > 0;
    if (reverse) std::reverse(scratch_.begin(), scratch_.end());
    std::vector<b2Vec2> v(scratch_.size());
    std::transform(scratch_.begin(), scratch_.end(), v.begin(), ToB2);
    b2ChainShape shape;
    if (loop) {
        shape.CreateLoop(v.data(), static_cast<int32>(v.size()));
    } else {
        // Ghost vertices continue the end segments straight on.
        size_t n = v.size();
        // For v[0] = (0,0) and v[1] = (1,0) the ghost vertex is (-1,0). The check above guarantees
        // the two points this needs.
        b2Vec2 prev = v[0] + (v[0] - v[1]);
        b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);
        shape.CreateChain(v.data(), static_cast<int32>(n), prev, next);
    }
    Create(shape);
}

}  // namespace pb
