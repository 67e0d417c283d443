#pragma once
// Engine-internal: turns a collider's geometry into Box2D fixtures on a body. Geometry that
// Box2D would assert on (at the collider's current scale) is left out and counted.

#include <box2d/box2d.h>

#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/Affine2.h"

namespace pb {

class ShapeBuilder {
  public:
    /// `frame` maps the collider's object space into the body's space; every fixture gets
    /// the values of `base` and is appended to `out`.
    ShapeBuilder(b2Body& body, const Affine2& frame, const b2FixtureDef& base,
                 std::vector<b2Fixture*>& out);

    void AddCircle(Vec2 center, float radius);
    void AddBox(Vec2 center, Vec2 size);
    void AddPolygon(std::span<const Vec2> points);
    /// Separate two-sided segments.
    void AddEdges(std::span<const Vec2> points);
    /// One chain shape with ghost vertices; solid on the left of the points' direction in
    /// object space (outside for a loop).
    void AddChain(std::span<const Vec2> points, bool loop);

    /// Shapes left out as degenerate.
    int skipped() const { return skipped_; }

  private:
    /// Points carried into body space, into scratch_.
    void Map(std::span<const Vec2> points);
    void Create(const b2Shape& shape);

    b2Body& body_;
    Affine2 frame_;
    b2FixtureDef base_;
    std::vector<b2Fixture*>& out_;
    std::vector<Vec2> scratch_;
    int skipped_ = 0;
};

}  // namespace pb
