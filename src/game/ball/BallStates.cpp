/*
 * Turns a ball state into fixed text; a value cast from outside the enumeration skips the switch
 * and gives "?".
 */
#include "game/ball/BallStates.h"

namespace pb {

std::string_view BallStateName(BallStates state) {
    switch (state) {
        case BallStates::Start:
            return "Start";
        case BallStates::Punched:
            return "Punched";
        case BallStates::Dead:
            return "Dead";
        case BallStates::None:
            return "None";
    }
    return "?";
}

}  // namespace pb
