#pragma once
// Writes the raises of a static hub's events to the trace file.

#include "engine/events/Event.h"
#include "engine/platform/Trace.h"

namespace pb {

/// Adds to `event` a listener that records each raise as `name` with its arguments. Added
/// before the scene's listeners subscribe, the record comes before anyone reacts; the hub's
/// reset at scene end removes it. `name` must outlive the event's listeners (a literal).
template <class... Args>
void TraceRaises(Event<Args...>& event, Trace& trace, const char* name) {
    event.Add(&trace, [&trace, name](Args... args) { trace.Event(name, args...); });
}

}  // namespace pb
