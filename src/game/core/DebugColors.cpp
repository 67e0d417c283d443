/*
 * Turns a DebugColors value into its markup word by using the enum's number as an index into a
 * table of names.
 */
#include "game/core/DebugColors.h"

#include <array>
#include <string>

namespace pb {

std::string DebugColorName(DebugColors color) {
    // The order must match the enumerators: red is 16, so kNames[16] must be "red".
    static constexpr std::array<std::string_view, 21> kNames = {
        "aqua",  "black",  "blue",      "brown",  "cyan",    "darkblue", "fuchsia",
        "green", "grey",   "lightblue", "lime",   "magenta", "maroon",   "navy",
        "olive", "purple", "red",       "silver", "teal",    "white",    "yellow",
    };
    auto index = static_cast<std::int32_t>(color);
    if (index < 0 || index >= static_cast<std::int32_t>(kNames.size()))
        return std::to_string(index);
    return std::string(kNames[static_cast<std::size_t>(index)]);
}

}  // namespace pb
