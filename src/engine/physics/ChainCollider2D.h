#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace pb {

/// A Box2D chain: the seams between its segments carry ghost vertices, so a ball rolls over
/// them without bumps. Chains collide on one side only: the left of the direction of travel
/// of its points (from above for a strip listed left to right); a loop collides from outside,
/// whichever way it winds. A mirrored object keeps the same side.
class ChainCollider2D : public Collider2D {
    PB_COMPONENT(ChainCollider2D)
  public:
    const std::vector<Vec2>& points() const { return points_; }
    /// At least two points (three for a loop), neighbours at least 0.005 units apart.
    void SetPoints(std::vector<Vec2> points);
    bool loop() const { return loop_; }
    void SetLoop(bool on);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;

  private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
    bool loop_ = false;
};

}  // namespace pb
