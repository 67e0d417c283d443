#pragma once

#include <cstdint>

namespace pb {

/// A corner of an object's rectangle.
enum class EdgesTypes : std::int32_t { LeftBottom = 0, LeftTop = 1, RightBottom = 2, RightTop = 3 };

}  // namespace pb
