#pragma once
// A 2D affine map: linear part (rotation, scale, shear) and translation. Colliders use it to
// carry their points from their object's space into the space of the body they sit on.

#include <cmath>

#include "engine/math/Vector.h"

namespace pb {

struct Affine2 {
    // | a c | x + tx
    // | b d | y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Translate · rotate · scale, the order of a transform.
    static Affine2 Trs(Vec2 t, float radians, Vec2 s) {
        float cs = std::cos(radians), sn = std::sin(radians);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    /// Lengths of the images of the unit axes.
    float AxisScaleX() const { return std::sqrt(a * a + b * b); }
    float AxisScaleY() const { return std::sqrt(c * c + d * d); }

    /// this ∘ o: first o, then this.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool operator==(const Affine2&) const = default;
};

}  // namespace pb
