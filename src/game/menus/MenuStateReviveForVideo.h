#pragma once
// The revive offer: its OK button asks for a rewarded video, and a video that counts as
// finished replays the lost level where the run stood; its close button declines.

#include <memory>

#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class GameObject;
class JsonReader;
class SceneRefs;

class MenuStateReviveForVideo : public MenuState {
  public:
    /// Scene references into the scene, which outlives the state.
    struct SceneObjSettings {
        GameObject* panelReviveVideo = nullptr;

        GameObject& PanelReviveVideo() const { return *panelReviveVideo; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(SceneObjSettings sceneSettings, Lazy<MenuHandler> menuHandler)
            : sceneSettings_(sceneSettings), menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateReviveForVideo> Create() const {
            return std::make_shared<MenuStateReviveForVideo>(sceneSettings_, menuHandler_.Get());
        }

      private:
        SceneObjSettings sceneSettings_;
        Lazy<MenuHandler> menuHandler_;
    };

    MenuStateReviveForVideo(SceneObjSettings sceneSettings, MenuHandler& menuHandler);

    /// Logs "RewardedVideo Start", shows the panel over the dimming, listens to the OK and
    /// close buttons and to the finished video.
    void Start() override;
    /// Stops listening; hides the panel and the dimming.
    void Stop() override;

    /// Listener of MenuEvent::OnBtnRewVideoOK: the facade's request (the hub has already
    /// asked the ad wrapper for the video); the offer stays.
    void RewardedVideoWatch();
    /// Listener of AdsCtrl::OnRewVideoFinished: restarts the level without its coins.
    void RewVideoFinished();
    /// Listener of MenuEvent::OnBtnRewVideoClose: the game-over menu without bonuses.
    void RewVideoClose();

  private:
    SceneObjSettings sceneSettings_;
};

}  // namespace pb
