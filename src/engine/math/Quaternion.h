#pragma once
// Rotations as unit quaternions, with Euler angles in degrees (applied z, then x, then y,
// the usual convention of 3D game engines).

#include "engine/math/Vector.h"

namespace pb {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat Identity() { return {}; }
    /// Rotation from Euler angles in degrees.
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(Vec3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float deg, Vec3 axis);
    /// Spherical interpolation, shortest way.
    static Quat Slerp(Quat a, Quat b, float t);

    /// Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const;
    bool operator==(const Quat&) const = default;
};

/// Whether two rotations are the same within a small tolerance (q and -q are equal).
bool ApproxEqual(Quat a, Quat b, float eps = 1e-5f);

}  // namespace pb
