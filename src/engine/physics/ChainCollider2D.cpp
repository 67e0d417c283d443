/*
 * Keeps a chain's points and loop flag, and has the shapes renewed when either is set.
 */
#include "engine/physics/ChainCollider2D.h"

#include "engine/physics/ShapeBuilder.h"

namespace pb {

void ChainCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void ChainCollider2D::SetLoop(bool on) {
    loop_ = on;
    ShapeChanged();
}

void ChainCollider2D::BuildShapes(ShapeBuilder& builder) const {
    // The offset goes into a copy, so points_ stays unshifted.
    std::vector<Vec2> shifted(points_);
    for (Vec2& p : shifted) p += offset();
    builder.AddChain(shifted, loop_);
}

}  // namespace pb
