#pragma once

#include "engine/physics/Collider2D.h"

namespace pb {

/// A circle centred on `offset`; a non-uniform scale uses its larger axis.
class CircleCollider2D : public Collider2D {
    PB_COMPONENT(CircleCollider2D)
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace pb
