/*
 * Stores a box's size and hands it, with the offset, to the shape builder.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace pb {

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeBuilder& builder) const { builder.AddBox(offset(), size_); }

}  // namespace pb
