#pragma once
// An axis-aligned box given by its centre and size.

#include "engine/math/Vector.h"

namespace pb {

struct Bounds {
    Vec3 center{};
    Vec3 size{};

    constexpr Vec3 extents() const { return size * 0.5f; }
    constexpr Vec3 min() const { return center - extents(); }
    constexpr Vec3 max() const { return center + extents(); }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace pb
