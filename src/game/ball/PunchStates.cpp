/*
 * Turns a cursor state into fixed text, which PunchCursor::ChangeState writes to the trace.
 */
#include "game/ball/PunchStates.h"

namespace pb {

std::string_view PunchStateName(PunchStates state) {
    switch (state) {
        case PunchStates::Rotate:
            return "Rotate";
        case PunchStates::Power:
            return "Power";
        case PunchStates::NotShown:
            return "NotShown";
    }
    return "?";
}

}  // namespace pb
