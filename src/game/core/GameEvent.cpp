/*
 * Defines the hub's static events and applies reset, reset registration and tracing to them
 * through one shared list. ForEachEvent hands each event and its trace name to a callable, and the
 * three public methods differ only in the callable they pass.
 */
#include "game/core/GameEvent.h"

#include "engine/events/HubResetList.h"
#include "engine/platform/Trace.h"

namespace pb {

Event<bool> GameEvent::OnLevelComplete;
Event<> GameEvent::OnGameOverFromClose;
Event<> GameEvent::OnOutOfBounds;
Event<> GameEvent::OnTimeUp;
Event<> GameEvent::OnNewSpot;
Event<bool> GameEvent::OnRestartLevel;
Event<> GameEvent::OnRestartGame;

namespace {
// An event added to the hub must be listed here too, or it keeps its listeners after a scene ends
// and goes untraced. The callable must be generic, since Event<> and Event<bool> are different
// types.
template <class F>
void ForEachEvent(F&& f) {
    f(GameEvent::OnLevelComplete, "GameEvent.OnLevelComplete");
    f(GameEvent::OnGameOverFromClose, "GameEvent.OnGameOverFromClose");
    f(GameEvent::OnOutOfBounds, "GameEvent.OnOutOfBounds");
    f(GameEvent::OnTimeUp, "GameEvent.OnTimeUp");
    f(GameEvent::OnNewSpot, "GameEvent.OnNewSpot");
    f(GameEvent::OnRestartLevel, "GameEvent.OnRestartLevel");
    f(GameEvent::OnRestartGame, "GameEvent.OnRestartGame");
}

// A first listener that writes each raise to the trace, before anyone reacts to it.
template <class... Args>
void AddTrace(Event<Args...>& event, Trace& trace, const char* name) {
    event.Add(&trace, [&trace, name](Args... args) { trace.Event(name, args...); });
}
}  // namespace

void GameEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event, const char*) { list.Add(event); });
}

void GameEvent::ResetToDefault() {
    ForEachEvent([](auto& event, const char*) { event.ResetToDefault(); });
}

void GameEvent::TraceTo(Trace& trace) {
    if (!trace.enabled()) return;
    ForEachEvent([&](auto& event, const char* name) { AddTrace(event, trace, name); });
}

}  // namespace pb
