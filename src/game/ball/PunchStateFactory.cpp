/*
 * Picks the nested factory that matches the requested cursor state and lets it build the object.
 */
#include "game/ball/PunchStateFactory.h"

#include <stdexcept>
#include <string>

namespace pb {

std::shared_ptr<PunchState> PunchStateFactory::Create(PunchStates state) const {
    switch (state) {
        case PunchStates::Rotate:
            return rotate_.Create();
        case PunchStates::Power:
            return power_.Create();
        case PunchStates::NotShown:
            return notShown_.Create();
    }
    // Reached only by a value cast from outside the enumeration, since each named case returns.
    throw std::logic_error("PunchStateFactory: no state for value " +
                           std::to_string(static_cast<int>(state)));
}

}  // namespace pb
