/*
 * Keeps the polyline as it was set and gives the builder a copy moved by the offset, so the offset
 * never accumulates.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace pb {

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& builder) const {
    std::vector<Vec2> shifted(points_);
    for (Vec2& p : shifted) p += offset();
    builder.AddEdges(shifted);
}

}  // namespace pb
