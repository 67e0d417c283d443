#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace pb {

/// One convex polygon of 3 to 8 points, either winding.
class PolygonCollider2D : public Collider2D {
    PB_COMPONENT(PolygonCollider2D)
  public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;

  private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace pb
