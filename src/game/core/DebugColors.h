#pragma once
// Colour words of rich-text markup, for tinting debug lines.

#include <cstdint>
#include <string>

namespace pb {

/// Each value's name is the word written into a <color=...> tag.
enum class DebugColors : std::int32_t {
    aqua,
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    magenta,
    maroon,
    navy,
    olive,
    purple,
    red,
    silver,
    teal,
    white,
    yellow,
};

/// The colour word of `color`; the number in decimal for a value outside the enumeration.
std::string DebugColorName(DebugColors color);

}  // namespace pb
