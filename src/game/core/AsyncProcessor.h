#pragma once
// The scene component on which the game's plain classes run their timed routines.

#include "engine/time/RoutineHost.h"

namespace pb {

class AsyncProcessor : public RoutineHost {
    PB_COMPONENT(AsyncProcessor)
};

}  // namespace pb
