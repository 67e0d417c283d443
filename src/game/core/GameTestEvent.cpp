#include "game/core/GameTestEvent.h"

#include "engine/events/HubResetList.h"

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
template <class F>
void ForEachEvent(F&& f) {
    f(GameTestEvent::RestartLevel);
    f(GameTestEvent::RestartNewGame);
    f(GameTestEvent::GameOver);
    f(GameTestEvent::GameOverWithGift);
    f(GameTestEvent::GameOverWithVideo);
    f(GameTestEvent::OutOfBounds);
    f(GameTestEvent::OnTimeUp);
    f(GameTestEvent::LevelComplete);
}
}  // namespace

void GameTestEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event) { list.Add(event); });
}

void GameTestEvent::ResetToDefault() {
    ForEachEvent([](auto& event) { event.ResetToDefault(); });
}

}  // namespace pb
