#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace pb {

/// A polyline of two-sided segments. Seams between segments are not smoothed (a rolling
/// ball may catch on them); ground strips use ChainCollider2D.
class EdgeCollider2D : public Collider2D {
    PB_COMPONENT(EdgeCollider2D)
  public:
    const std::vector<Vec2>& points() const { return points_; }
    /// At least two points; segments shorter than 0.005 units are left out.
    void SetPoints(std::vector<Vec2> points);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;

  private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace pb
