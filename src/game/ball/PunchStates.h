#pragma once
// The values of the shot cursor's state machine.

#include <cstdint>
#include <string_view>

namespace pb {

enum class PunchStates : std::int32_t { Rotate = 0, Power = 1, NotShown = 2 };

/// "Rotate", "Power" or "NotShown"; "?" outside the enumeration.
std::string_view PunchStateName(PunchStates state);

}  // namespace pb
