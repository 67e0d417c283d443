#pragma once
// A 2D affine map (2x2 linear part and a translation): how a UI element's local space lands on
// the canvas through its parents' offsets, rotations and scales.

#include <cmath>

#include "engine/math/Vector.h"

namespace pb {

struct UiAffine {
    // | a c tx |
    // | b d ty |
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map after `inner` (inner applies first).
    constexpr UiAffine operator*(const UiAffine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    /// False for a map that collapses the plane (a scale of 0); Inverse needs an invertible map.
    constexpr bool Invertible() const {
        float det = Determinant();
        return det > 1e-12f || det < -1e-12f;
    }
    UiAffine Inverse() const {
        float det = Determinant();
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    static constexpr UiAffine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiAffine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static UiAffine Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace pb
