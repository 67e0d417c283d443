/*
 * Stores a circle's radius and hands it, with the offset as centre, to the shape builder.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace pb {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.AddCircle(offset(), radius_);
}

}  // namespace pb
