#pragma once
// The game-over panel's button hub: a scene component whose public methods the panel's
// buttons call by name ("MenuEventGameOver.BtnRestart"); each raises a static event that the
// game-over menu listens to while it is current.

#include <vector>

#include "engine/events/Event.h"
#include "engine/scene/Component.h"

namespace pb {

class HubResetList;
class Trace;

/// Every event starts with one do-nothing listener. Static for the process; listeners belong
/// to one scene, which resets the hub at its end. Main thread only.
class MenuEventGameOver : public Component {
    PB_COMPONENT(MenuEventGameOver)
  public:
    MenuEventGameOver() = default;
    /// A copy registers its own handlers when it goes live.
    MenuEventGameOver(const MenuEventGameOver& other) : Component(other) {}

    static Event<> OnBtnSound;
    static Event<> OnBtnRestart;
    static Event<> OnBtnThemesShow;
    static Event<> OnBtnRewVideo4Coins;
    static Event<> OnBtnLike;
    static Event<> OnBtnGift;
    static Event<> OnBtnShare;
    static Event<> OnBtnLeadeBoards;
    static Event<> OnBtnResetAchievs;
    static Event<> OnBtnAchievsShow;

    void BtnSoundOn();
    /// Hides the banner when an ad wrapper is plugged into AdsCtrl, then raises OnBtnRestart.
    void BtnRestart();
    void BtnThemeshow();
    void BtnCoins4RewVideo();
    void BtnLike();
    void BtnGift();
    void BtnShare();
    void BtnLeadeBoards();
    void BtnResetAchievs();
    void BtnAchievsShow();

    /// Has every event of the hub reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);
    static void ResetToDefault();
    /// When the trace is on, records every raise as "MenuEventGameOver.<event>".
    static void TraceTo(Trace& trace);

  protected:
    /// Registers the button handlers "MenuEventGameOver.<method>" with the scene's UI.
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<int> handlerIds_;
};

}  // namespace pb
