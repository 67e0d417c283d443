/*
 * Defines the static events that force a menu state and applies reset, reset registration and
 * tracing to them through one shared list, so the three operations cover the same events.
 */
#include "game/menus/MenuTestEvent.h"

#include "engine/events/HubResetList.h"
#include "game/menus/HubTrace.h"

namespace pb {

Event<> MenuTestEvent::InGameStart;
Event<> MenuTestEvent::InGameTimer;
Event<> MenuTestEvent::GameOver;
Event<const std::string&> MenuTestEvent::ShowText;
Event<> MenuTestEvent::RateUs;
Event<> MenuTestEvent::Gift;
Event<int> MenuTestEvent::EarnCoins;
Event<> MenuTestEvent::ThemeShow;
Event<> MenuTestEvent::RewardedVideo;
Event<> MenuTestEvent::Tutorial;

namespace {
// The callback is generic because the events differ in type: ShowText carries a string, EarnCoins
// an int, the others nothing. A new event must be listed here too, or it is neither reset nor
// traced.
template <class F>
void ForEachEvent(F&& f) {
    f(MenuTestEvent::InGameStart, "MenuTestEvent.InGameStart");
    f(MenuTestEvent::InGameTimer, "MenuTestEvent.InGameTimer");
    f(MenuTestEvent::GameOver, "MenuTestEvent.GameOver");
    f(MenuTestEvent::ShowText, "MenuTestEvent.ShowText");
    f(MenuTestEvent::RateUs, "MenuTestEvent.RateUs");
    f(MenuTestEvent::Gift, "MenuTestEvent.Gift");
    f(MenuTestEvent::EarnCoins, "MenuTestEvent.EarnCoins");
    f(MenuTestEvent::ThemeShow, "MenuTestEvent.ThemeShow");
    f(MenuTestEvent::RewardedVideo, "MenuTestEvent.RewardedVideo");
    f(MenuTestEvent::Tutorial, "MenuTestEvent.Tutorial");
}
}  // namespace

void MenuTestEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event, const char*) { list.Add(event); });
}

void MenuTestEvent::ResetToDefault() {
    ForEachEvent([](auto& event, const char*) { event.ResetToDefault(); });
}

void MenuTestEvent::TraceTo(Trace& trace) {
    // With the trace off nothing is hooked up, so turning it on later needs another call.
    if (!trace.enabled()) return;
    ForEachEvent([&](auto& event, const char* name) { TraceRaises(event, trace, name); });
}

}  // namespace pb
