#pragma once
// The menu's button hub: a scene component whose public methods the UI buttons call by name
// ("MenuEvent.BtnClose"); each raises a static event that the current menu state listens to.

#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/scene/Component.h"

namespace pb {

class HubResetList;
class Trace;

/// Every event starts with one do-nothing listener. Static for the process; listeners belong
/// to one scene, which resets the hub at its end. Main thread only.
class MenuEvent : public Component {
    PB_COMPONENT(MenuEvent)
  public:
    MenuEvent() = default;
    /// A copy registers its own handlers when it goes live.
    MenuEvent(const MenuEvent& other) : Component(other) {}

    static Event<> OnBtnClose;
    static Event<> OnGiftOpen;
    static Event<> OnGetCoins;
    static Event<> OnBackFromThemes;
    static Event<> OnRateUsYes;
    static Event<> OnRateUsNo;
    static Event<> OnBtnRewVideoOK;
    static Event<> OnBtnRewVideoClose;
    /// A theme name; no button raises it.
    static Event<const std::string&> OnThemeChange;

    /// Plays the click of "MySound" (when that object and its click component exist), then
    /// raises OnBtnClose.
    void BtnClose();
    void GiftOpen();
    void BtnGetCoins();
    void BtnThemeBack();
    void BtnRateUsYes();
    void BtnRateUsNo();
    /// Logs "BtnRewVideoOK", asks the ad wrapper (when one is plugged into AdsCtrl) for a
    /// rewarded video, then raises OnBtnRewVideoOK.
    void BtnRewVideoOK();
    /// Logs "BtnRewVideoClose", then raises OnBtnRewVideoClose.
    void BtnRewVideoClose();

    /// Has every event of the hub reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);
    static void ResetToDefault();
    /// When the trace is on, records every raise as "MenuEvent.<event>" (see TraceRaises).
    static void TraceTo(Trace& trace);

  protected:
    /// Registers the button handlers "MenuEvent.<method>" with the scene's UI.
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<int> handlerIds_;
};

}  // namespace pb
