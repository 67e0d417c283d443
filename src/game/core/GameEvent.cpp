#include "game/core/GameEvent.h"

#include "engine/events/HubResetList.h"

namespace pb {

Event<bool> GameEvent::OnLevelComplete;
Event<> GameEvent::OnGameOverFromClose;
Event<> GameEvent::OnOutOfBounds;
Event<> GameEvent::OnTimeUp;
Event<> GameEvent::OnNewSpot;
Event<bool> GameEvent::OnRestartLevel;
Event<> GameEvent::OnRestartGame;

namespace {
template <class F>
void ForEachEvent(F&& f) {
    f(GameEvent::OnLevelComplete);
    f(GameEvent::OnGameOverFromClose);
    f(GameEvent::OnOutOfBounds);
    f(GameEvent::OnTimeUp);
    f(GameEvent::OnNewSpot);
    f(GameEvent::OnRestartLevel);
    f(GameEvent::OnRestartGame);
}
}  // namespace

void GameEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event) { list.Add(event); });
}

void GameEvent::ResetToDefault() {
    ForEachEvent([](auto& event) { event.ResetToDefault(); });
}

}  // namespace pb
