#pragma once
// Entry points through which a developer tool forces the menu into a state. Nothing in the
// game raises them; MenuHandler listens to each.

#include <string>

#include "engine/events/Event.h"

namespace pb {

class HubResetList;
class Trace;

/// Static events only. Each starts with one do-nothing listener; the scene resets them at
/// its end. Main thread only.
class MenuTestEvent {
  public:
    static Event<> InGameStart;
    static Event<> InGameTimer;
    static Event<> GameOver;
    static Event<const std::string&> ShowText;
    static Event<> RateUs;
    static Event<> Gift;
    static Event<int> EarnCoins;
    static Event<> ThemeShow;
    static Event<> RewardedVideo;
    static Event<> Tutorial;

    static void RegisterReset(HubResetList& list);
    static void ResetToDefault();
    /// When the trace is on, records every raise as "MenuTestEvent.<event>".
    static void TraceTo(Trace& trace);
};

}  // namespace pb
