/*
 * Gives the game-over panel's buttons their named entry points and passes each press on as a
 * static event. A press travels from the UI registry through the table's method pointer to a
 * method here, then to the event's listeners; only the restart does other work first. Enabling and
 * disabling the component opens and closes that path, while reset and trace work on the static
 * events and need no instance.
 */
#include "game/menus/MenuEventGameOver.h"

#include "engine/events/HubResetList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/menus/HubTrace.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"

namespace pb {

Event<> MenuEventGameOver::OnBtnSound;
Event<> MenuEventGameOver::OnBtnRestart;
Event<> MenuEventGameOver::OnBtnThemesShow;
Event<> MenuEventGameOver::OnBtnRewVideo4Coins;
Event<> MenuEventGameOver::OnBtnLike;
Event<> MenuEventGameOver::OnBtnGift;
Event<> MenuEventGameOver::OnBtnShare;
Event<> MenuEventGameOver::OnBtnLeadeBoards;
Event<> MenuEventGameOver::OnBtnResetAchievs;
Event<> MenuEventGameOver::OnBtnAchievsShow;

namespace {

using Hub = MenuEventGameOver;

// Keeps the reset and the trace on the same set of events; a new event must be added here as well
// as defined above.
template <class F>
void ForEachEvent(F&& f) {
    f(Hub::OnBtnSound, "MenuEventGameOver.OnBtnSound");
    f(Hub::OnBtnRestart, "MenuEventGameOver.OnBtnRestart");
    f(Hub::OnBtnThemesShow, "MenuEventGameOver.OnBtnThemesShow");
    f(Hub::OnBtnRewVideo4Coins, "MenuEventGameOver.OnBtnRewVideo4Coins");
    f(Hub::OnBtnLike, "MenuEventGameOver.OnBtnLike");
    f(Hub::OnBtnGift, "MenuEventGameOver.OnBtnGift");
    f(Hub::OnBtnShare, "MenuEventGameOver.OnBtnShare");
    f(Hub::OnBtnLeadeBoards, "MenuEventGameOver.OnBtnLeadeBoards");
    f(Hub::OnBtnResetAchievs, "MenuEventGameOver.OnBtnResetAchievs");
    f(Hub::OnBtnAchievsShow, "MenuEventGameOver.OnBtnAchievsShow");
}

// A pointer to member names no object, so one constant table serves every instance; OnEnable's
// callback supplies the instance.
struct Handler {
    const char* name;
    void (Hub::*method)();
};
// The method and event names do not always match: "MenuEventGameOver.BtnCoins4RewVideo" leads to
// OnBtnRewVideo4Coins, which the trace records under the event's name. Neither can be derived from
// the other.
constexpr Handler kHandlers[] = {
    {"MenuEventGameOver.BtnSoundOn", &Hub::BtnSoundOn},
    {"MenuEventGameOver.BtnRestart", &Hub::BtnRestart},
    {"MenuEventGameOver.BtnThemeshow", &Hub::BtnThemeshow},
    {"MenuEventGameOver.BtnCoins4RewVideo", &Hub::BtnCoins4RewVideo},
    {"MenuEventGameOver.BtnLike", &Hub::BtnLike},
    {"MenuEventGameOver.BtnGift", &Hub::BtnGift},
    {"MenuEventGameOver.BtnShare", &Hub::BtnShare},
    {"MenuEventGameOver.BtnLeadeBoards", &Hub::BtnLeadeBoards},
    {"MenuEventGameOver.BtnResetAchievs", &Hub::BtnResetAchievs},
    {"MenuEventGameOver.BtnAchievsShow", &Hub::BtnAchievsShow},
};

}  // namespace

void MenuEventGameOver::BtnSoundOn() { OnBtnSound.Raise(); }
void MenuEventGameOver::BtnRestart() {
    // Comes before the raise, so the banner has been told to hide by the time a restart listener
    // runs.
    if (auto wrapper = AdsCtrl::GetInstance(*scene()).Wrapper()) wrapper->HideBanner();
    OnBtnRestart.Raise();
}
void MenuEventGameOver::BtnThemeshow() { OnBtnThemesShow.Raise(); }
void MenuEventGameOver::BtnCoins4RewVideo() { OnBtnRewVideo4Coins.Raise(); }
void MenuEventGameOver::BtnLike() { OnBtnLike.Raise(); }
void MenuEventGameOver::BtnGift() { OnBtnGift.Raise(); }
void MenuEventGameOver::BtnShare() { OnBtnShare.Raise(); }
void MenuEventGameOver::BtnLeadeBoards() { OnBtnLeadeBoards.Raise(); }
void MenuEventGameOver::BtnResetAchievs() { OnBtnResetAchievs.Raise(); }
void MenuEventGameOver::BtnAchievsShow() { OnBtnAchievsShow.Raise(); }

void MenuEventGameOver::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    // Ten rows give ten ids on each enabling, all kept for OnDisable.
    for (const Handler& h : kHandlers)
        handlerIds_.push_back(registry.Register(
            h.name, [this, m = h.method] { (this->*m)(); }, &gameObject()));
}

void MenuEventGameOver::OnDisable() {
    // Looked up with FindService because the registry may be absent here; the ids are then simply
    // dropped.
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    handlerIds_.clear();
}

// The events are static, so they outlive the list that a scene owns.
void MenuEventGameOver::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event, const char*) { list.Add(event); });
}

void MenuEventGameOver::ResetToDefault() {
    ForEachEvent([](auto& event, const char*) { event.ResetToDefault(); });
}

void MenuEventGameOver::TraceTo(Trace& trace) {
    // Leaving here adds no listeners at all, so a trace switched on later records nothing from
    // this hub until TraceTo runs again.
    if (!trace.enabled()) return;
    ForEachEvent([&](auto& event, const char* name) { TraceRaises(event, trace, name); });
}

}  // namespace pb
