#pragma once
// The values of the ball's state machine.

#include <cstdint>
#include <string_view>

namespace pb {

enum class BallStates : std::int32_t { Start = 0, Punched = 1, Dead = 2, None = 3 };

/// "Start", "Punched", "Dead" or "None"; "?" outside the enumeration.
std::string_view BallStateName(BallStates state);

}  // namespace pb
