/*
 * Maps each BallStates value to the factory that builds its state object; a value with no case
 * leaves the switch and ends in the throw, so a new state needs a case here.
 */
#include "game/ball/BallStateFactory.h"

#include <stdexcept>
#include <string>

namespace pb {

std::shared_ptr<BallState> BallStateFactory::Create(BallStates state) const {
    switch (state) {
        case BallStates::Start:
            return start_.Create();
        case BallStates::Punched:
            return punched_.Create();
        case BallStates::Dead:
            return dead_.Create();
        case BallStates::None:
            return none_.Create();
    }
    throw std::logic_error("BallStateFactory: no state for value " +
                           std::to_string(static_cast<int>(state)));
}

}  // namespace pb
