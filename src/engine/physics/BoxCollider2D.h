#pragma once

#include "engine/physics/Collider2D.h"

namespace pb {

/// A rectangle of `size` centred on `offset`, in the object's space.
class BoxCollider2D : public Collider2D {
    PB_COMPONENT(BoxCollider2D)
  public:
    /// Its own size, before the object's scale.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;

  private:
    Vec2 size_{1, 1};
};

}  // namespace pb
