/*
 * Flattens 3D transforms to the xy plane, in world space for bodies and in local space for 2D
 * maps.
 */
#include "engine/physics/PhysicsPose.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace pb {

float ZAngle(Quat rotation) {
    // A quarter turn about z gives (0, 1, 0), hence atan2(1, 0), about 1.571.
    Vec3 right = rotation * Vec3{1, 0, 0};
    return std::atan2(right.y, right.x);
}

Pose2D WorldPose(const Transform& transform) {
    return {transform.position().xy(), ZAngle(transform.rotation())};
}

Affine2 LocalAffine(const Transform& transform) {
    Vec3 s = transform.localScale();
    return Affine2::Trs(transform.localPosition().xy(), ZAngle(transform.localRotation()),
                        {s.x, s.y});
}

}  // namespace pb
