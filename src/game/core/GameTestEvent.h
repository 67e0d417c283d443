#pragma once
// Entry points of the game controller for developer tools; nothing in the game raises them.

#include "engine/events/Event.h"

namespace pb {

class HubResetList;
class Trace;

/// Same kind of hub as GameEvent: static events starting with one do-nothing listener.
class GameTestEvent {
  public:
    static Event<> RestartLevel;
    static Event<> RestartNewGame;
    static Event<> GameOver;
    static Event<> GameOverWithGift;
    static Event<> GameOverWithVideo;
    static Event<> OutOfBounds;
    static Event<> OnTimeUp;
    static Event<bool> LevelComplete;

    /// Has every event of the hub reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);
    /// Back to the do-nothing listener on every event.
    static void ResetToDefault();
    /// When the trace is on, adds to every event a listener that records its raises as
    /// "GameTestEvent.<event>" with the arguments. Call it before the scene's listeners subscribe,
    /// so the record comes first; the reset at scene end removes it.
    static void TraceTo(Trace& trace);
};

}  // namespace pb
