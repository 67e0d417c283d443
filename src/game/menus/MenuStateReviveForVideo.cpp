/*
 * Offers the player a second chance in return for a video. Start adds three listeners: two for the
 * panel's buttons and one for the ad controller's finished event. The OK button only requests the
 * video. The revive itself waits for the finished event, while the close button goes to the
 * game-over menu.
 */
#include "game/menus/MenuStateReviveForVideo.h"

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"
#include "game/services/AdsCtrl.h"

namespace pb {

MenuStateReviveForVideo::SceneObjSettings MenuStateReviveForVideo::SceneObjSettings::Read(
    const JsonReader& json, const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelReviveVideo"});
    SceneObjSettings s;
    s.panelReviveVideo = &refs.Object(json, "panelReviveVideo");
    return s;
}

MenuStateReviveForVideo::MenuStateReviveForVideo(SceneObjSettings sceneSettings,
                                                 MenuHandler& menuHandler)
    : MenuState(menuHandler), sceneSettings_(sceneSettings) {}

void MenuStateReviveForVideo::Start() {
    menuHandler_.engine().log().Debug(
        ExtensionMethods::StrColored("RewardedVideo Start", DebugColors::blue));
    menuHandler_.BackGroundFaded().SetActive(true);
    sceneSettings_.PanelReviveVideo().SetActive(true);

    auto self = Self<MenuStateReviveForVideo>();
    // The same three pairs of object and method are removed in Stop; a listener added here needs
    // its partner there.
    MenuEvent::OnBtnRewVideoOK.Add(self, &MenuStateReviveForVideo::RewardedVideoWatch);
    MenuEvent::OnBtnRewVideoClose.Add(self, &MenuStateReviveForVideo::RewVideoClose);
    AdsCtrl::OnRewVideoFinished.Add(self, &MenuStateReviveForVideo::RewVideoFinished);
}

void MenuStateReviveForVideo::RewardedVideoWatch() {
    menuHandler_.engine().log().Debug("RewardedVideoWatch");
    // No change of state here: the panel stays up and the close button keeps its listener while
    // the request is out.
    AdsCtrl::GetInstance(menuHandler_.scene()).RewardedVideo();
}

// Raises the restart event and leaves the panel alone; hiding it is the work of Stop.
void MenuStateReviveForVideo::RewVideoFinished() { GameEvent::OnRestartLevel.Raise(false); }

void MenuStateReviveForVideo::RewVideoClose() {
    menuHandler_.engine().log().Debug(
        ExtensionMethods::StrColored("RewVideoClose", DebugColors::lime));
    // The bonus argument is left out, whereas the rating prompt passes true for the same menu.
    menuHandler_.ChangeState(MenuStates::GameOver);
}

void MenuStateReviveForVideo::Stop() {
    auto self = Self<MenuStateReviveForVideo>();
    MenuEvent::OnBtnRewVideoOK.Remove(self, &MenuStateReviveForVideo::RewardedVideoWatch);
    MenuEvent::OnBtnRewVideoClose.Remove(self, &MenuStateReviveForVideo::RewVideoClose);
    AdsCtrl::OnRewVideoFinished.Remove(self, &MenuStateReviveForVideo::RewVideoFinished);
    menuHandler_.BackGroundFaded().SetActive(false);
    sceneSettings_.PanelReviveVideo().SetActive(false);
}

}  // namespace pb
