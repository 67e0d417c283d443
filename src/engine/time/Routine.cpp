/*
 * Records what a suspended routine waits for and keeps each coroutine frame with a single owner,
 * which destroys it.
 */
#include "engine/time/Routine.h"

#include "engine/time/RoutineScheduler.h"

namespace pb {

// The scheduler pointer must be set before the first resume, as it is used unchecked here.
void Routine::promise_type::BeginWait(Wait kind, float seconds) noexcept {
    wait = kind;
    frame = scheduler->FrameCount();
    resumeAt = scheduler->Now() + static_cast<double>(seconds);
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame held so far is destroyed first, or it would leak.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace pb
