/*
 * Defines the static events of the developer-tool hub and runs registration, reset and tracing
 * over them. All three go through ForEachEvent, so they cover the same events under the same
 * names.
 */
#include "game/core/GameTestEvent.h"

#include "engine/events/HubResetList.h"
#include "engine/platform/Trace.h"

namespace pb {

Event<> GameTestEvent::RestartLevel;
Event<> GameTestEvent::RestartNewGame;
Event<> GameTestEvent::GameOver;
Event<> GameTestEvent::GameOverWithGift;
Event<> GameTestEvent::GameOverWithVideo;
Event<> GameTestEvent::OutOfBounds;
Event<> GameTestEvent::OnTimeUp;
Event<bool> GameTestEvent::LevelComplete;

namespace {
// Keep this list in step with the definitions above: an event missing here would carry its
// listeners over into the next scene.
template <class F>
void ForEachEvent(F&& f) {
    f(GameTestEvent::RestartLevel, "GameTestEvent.RestartLevel");
    f(GameTestEvent::RestartNewGame, "GameTestEvent.RestartNewGame");
    f(GameTestEvent::GameOver, "GameTestEvent.GameOver");
    f(GameTestEvent::GameOverWithGift, "GameTestEvent.GameOverWithGift");
    f(GameTestEvent::GameOverWithVideo, "GameTestEvent.GameOverWithVideo");
    f(GameTestEvent::OutOfBounds, "GameTestEvent.OutOfBounds");
    f(GameTestEvent::OnTimeUp, "GameTestEvent.OnTimeUp");
    f(GameTestEvent::LevelComplete, "GameTestEvent.LevelComplete");
}

// A first listener that writes each raise to the trace, before anyone reacts to it.
template <class... Args>
void AddTrace(Event<Args...>& event, Trace& trace, const char* name) {
    // The listener holds `trace` by reference, so the trace must outlive it or be gone only after
    // a reset. `name` is kept as a bare pointer, which is fine for the string literals passed by
    // ForEachEvent.
    event.Add(&trace, [&trace, name](Args... args) { trace.Event(name, args...); });
}
}  // namespace

void GameTestEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event, const char*) { list.Add(event); });
}

void GameTestEvent::ResetToDefault() {
    ForEachEvent([](auto& event, const char*) { event.ResetToDefault(); });
}

void GameTestEvent::TraceTo(Trace& trace) {
    if (!trace.enabled()) return;
    ForEachEvent([&](auto& event, const char* name) { AddTrace(event, trace, name); });
}

}  // namespace pb
