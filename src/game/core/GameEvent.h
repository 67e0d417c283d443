#pragma once
// The hub through which shot outcomes and run requests travel: the ball, the camera and the
// menu states raise these, the game and themes controllers listen. Neither side holds the
// other.

#include "engine/events/Event.h"

namespace pb {

class HubResetList;
class Trace;

/// Every event starts with one do-nothing listener, so a raise never meets an empty list.
/// Static for the process; listeners belong to one scene, which resets the hub at its end.
class GameEvent {
  public:
    /// The ball entered the hole; the argument: it touched the ground during this shot.
    static Event<bool> OnLevelComplete;
    static Event<> OnGameOverFromClose;
    static Event<> OnOutOfBounds;
    static Event<> OnTimeUp;
    /// The camera has nearly arrived at the next hole.
    static Event<> OnNewSpot;
    /// The argument: show the level's collected coins again.
    static Event<bool> OnRestartLevel;
    static Event<> OnRestartGame;

    /// Has every event of the hub reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);
    /// Back to the do-nothing listener on every event.
    static void ResetToDefault();
    /// When the trace is on, adds to every event a listener that records its raises as
    /// "GameEvent.<event>" with the arguments. Call it before the scene's listeners subscribe, so
    /// the record comes first; the reset at scene end removes it.
    static void TraceTo(Trace& trace);
};

}  // namespace pb
