/*
 * Converts between axis and angle, Euler angles and quaternions, and rotates, blends and compares
 * them. Angles go in and out in degrees. Euler and EulerAngles must keep the same z, x, y order,
 * or a round trip gives another rotation.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <numbers>

namespace pb {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into [0, 360): -90 gives 270. A tiny negative such as -1e-9 rounds to exactly
// 360 when 360 is added, so the second test turns it into 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat Quat::AngleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = deg * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied in the order z, x, y: q = qy * qx * qz.
    Quat qx = AngleAxis(xDeg, {1, 0, 0});
    Quat qy = AngleAxis(yDeg, {0, 1, 0});
    Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return (qy * qx * qz).Normalized();
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler() for the z-x-y order.
    Quat q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near x = ±90 the y and z turns share one axis, so the whole turn goes to y: (90, 50, 20)
    // comes back as about (90, 30, 0).
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
             kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
             kRadToDeg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b takes the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // sin(theta) nears 0 here and would spoil the division below, so blend linearly.
    if (dot > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(dot);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// For unit quaternions the dot product is the cosine of half the angle between them, so an eps of
// 1e-5 allows about half a degree.
bool ApproxEqual(Quat a, Quat b, float eps) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < eps;
}

}  // namespace pb
