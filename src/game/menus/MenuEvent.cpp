/*
 * Turns named UI calls into raises of static events. OnEnable registers one callback per row of
 * the handler table; a callback runs a method on this component, and that method raises its event
 * after any side work such as a click sound or an ad request. The events are shared by the whole
 * process, while the registration ids belong to one instance and last from OnEnable to OnDisable.
 */
#include "game/menus/MenuEvent.h"

#include "engine/Engine.h"
#include "engine/events/HubResetList.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/core/mysound.h"
#include "game/menus/HubTrace.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"

namespace pb {

Event<> MenuEvent::OnBtnClose;
Event<> MenuEvent::OnGiftOpen;
Event<> MenuEvent::OnGetCoins;
Event<> MenuEvent::OnBackFromThemes;
Event<> MenuEvent::OnRateUsYes;
Event<> MenuEvent::OnRateUsNo;
Event<> MenuEvent::OnBtnRewVideoOK;
Event<> MenuEvent::OnBtnRewVideoClose;
Event<const std::string&> MenuEvent::OnThemeChange;

namespace {

// The one list behind reset and trace: an event left out here would be neither reset nor recorded.
// `f` must be generic, because OnThemeChange has a different type from the Event<> members.
template <class F>
void ForEachEvent(F&& f) {
    f(MenuEvent::OnBtnClose, "MenuEvent.OnBtnClose");
    f(MenuEvent::OnGiftOpen, "MenuEvent.OnGiftOpen");
    f(MenuEvent::OnGetCoins, "MenuEvent.OnGetCoins");
    f(MenuEvent::OnBackFromThemes, "MenuEvent.OnBackFromThemes");
    f(MenuEvent::OnRateUsYes, "MenuEvent.OnRateUsYes");
    f(MenuEvent::OnRateUsNo, "MenuEvent.OnRateUsNo");
    f(MenuEvent::OnBtnRewVideoOK, "MenuEvent.OnBtnRewVideoOK");
    f(MenuEvent::OnBtnRewVideoClose, "MenuEvent.OnBtnRewVideoClose");
    f(MenuEvent::OnThemeChange, "MenuEvent.OnThemeChange");
}

struct Handler {
    const char* name;
    void (MenuEvent::*method)();
};
// Names follow the methods, not the events: "MenuEvent.BtnThemeBack" ends in a raise of
// OnBackFromThemes.
constexpr Handler kHandlers[] = {
    {"MenuEvent.BtnClose", &MenuEvent::BtnClose},
    {"MenuEvent.GiftOpen", &MenuEvent::GiftOpen},
    {"MenuEvent.BtnGetCoins", &MenuEvent::BtnGetCoins},
    {"MenuEvent.BtnThemeBack", &MenuEvent::BtnThemeBack},
    {"MenuEvent.BtnRateUsYes", &MenuEvent::BtnRateUsYes},
    {"MenuEvent.BtnRateUsNo", &MenuEvent::BtnRateUsNo},
    {"MenuEvent.BtnRewVideoOK", &MenuEvent::BtnRewVideoOK},
    {"MenuEvent.BtnRewVideoClose", &MenuEvent::BtnRewVideoClose},
};

}  // namespace

void MenuEvent::BtnClose() {
    if (GameObject* holder = scene()->FindDeep("MySound"))
        if (auto* click = holder->GetComponent<mysound>()) click->PlaySoundClick();
    OnBtnClose.Raise();
}

void MenuEvent::GiftOpen() { OnGiftOpen.Raise(); }
void MenuEvent::BtnGetCoins() { OnGetCoins.Raise(); }
void MenuEvent::BtnThemeBack() { OnBackFromThemes.Raise(); }
void MenuEvent::BtnRateUsYes() { OnRateUsYes.Raise(); }
void MenuEvent::BtnRateUsNo() { OnRateUsNo.Raise(); }

void MenuEvent::BtnRewVideoOK() {
    scene()->engine().log().Debug("BtnRewVideoOK");
    // The request goes out before the raise, so listeners run after ShowRewardBasedVideo has
    // returned. Without a wrapper the event is still raised.
    if (auto wrapper = AdsCtrl::GetInstance(*scene()).Wrapper()) wrapper->ShowRewardBasedVideo();
    OnBtnRewVideoOK.Raise();
}

void MenuEvent::BtnRewVideoClose() {
    scene()->engine().log().Debug("BtnRewVideoClose");
    OnBtnRewVideoClose.Raise();
}

void MenuEvent::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    // The callback copies the method pointer but holds a bare `this`, so it must be unregistered
    // before the component goes away.
    for (const Handler& h : kHandlers)
        handlerIds_.push_back(registry.Register(
            h.name, [this, m = h.method] { (this->*m)(); }, &gameObject()));
}

void MenuEvent::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    // Emptied so that the next OnDisable does not unregister the old ids again.
    handlerIds_.clear();
}

void MenuEvent::RegisterReset(HubResetList& list) {
    ForEachEvent([&](auto& event, const char*) { list.Add(event); });
}

void MenuEvent::ResetToDefault() {
    ForEachEvent([](auto& event, const char*) { event.ResetToDefault(); });
}

void MenuEvent::TraceTo(Trace& trace) {
    if (!trace.enabled()) return;
    ForEachEvent([&](auto& event, const char* name) { TraceRaises(event, trace, name); });
}

}  // namespace pb
