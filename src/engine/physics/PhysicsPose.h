#pragma once
// Reading the 2D pose of an object from its 3D transform.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Affine2.h"

namespace pb {

class Transform;

struct Pose2D {
    Vec2 position;
    /// Radians, counter-clockwise about z.
    float angle = 0;
    bool operator==(const Pose2D&) const = default;
};

/// The z angle of a rotation: the direction of its right axis in the xy plane.
float ZAngle(Quat rotation);
/// World x, y and z angle of a transform.
Pose2D WorldPose(const Transform& transform);
/// The transform's local position, z angle and scale as a 2D map.
Affine2 LocalAffine(const Transform& transform);

}  // namespace pb
