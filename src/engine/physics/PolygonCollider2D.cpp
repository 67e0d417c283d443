/*
 * Keeps the corners as they were set and gives the builder a copy moved by the offset, so
 * rebuilding never shifts them twice.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace pb {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& builder) const {
    std::vector<Vec2> shifted(points_);
    for (Vec2& p : shifted) p += offset();
    builder.AddPolygon(shifted);
}

}  // namespace pb
