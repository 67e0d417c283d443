#pragma once
// An axis-aligned rectangle of the UI: minimum corner and size, in canvas units (y up) or in
// screen pixels (y down), as the user says.

#include <algorithm>

#include "engine/math/Vector.h"

namespace pb {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// The overlap; zero-sized when the two do not meet.
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.x + a.width, b.x + b.width),
              y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const UiRect&) const = default;
};

}  // namespace pb
