#pragma once

#include <cstdint>

namespace pb {

/// Which end of a row of objects: the top-most of the left-most or of the right-most ones.
enum class Sides : std::int32_t { LeftTop = 0, RightTop = 1 };

}  // namespace pb
