#pragma once
// The rating prompt: its no button closes it and opens the game-over menu with bonuses. Its
// yes button raises an event nobody listens to, so the prompt stays.

#include <memory>

#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class GameObject;
class JsonReader;
class SceneRefs;

class MenuStateRateUs : public MenuState {
  public:
    /// Scene references into the scene, which outlives the state.
    struct SceneObjSettings {
        GameObject* panelRateUs = nullptr;

        GameObject& PanelRateUs() const { return *panelRateUs; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(SceneObjSettings sceneSettings, Lazy<MenuHandler> menuHandler)
            : sceneSettings_(sceneSettings), menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateRateUs> Create() const {
            return std::make_shared<MenuStateRateUs>(sceneSettings_, menuHandler_.Get());
        }

      private:
        SceneObjSettings sceneSettings_;
        Lazy<MenuHandler> menuHandler_;
    };

    MenuStateRateUs(SceneObjSettings sceneSettings, MenuHandler& menuHandler);

    /// Shows the panel over the dimming; listens to the no button.
    void Start() override;
    /// Stops listening; hides the panel and the dimming.
    void Stop() override;

    /// Listener of MenuEvent::OnRateUsNo: the game-over menu with bonuses.
    void RateNo();

  private:
    SceneObjSettings sceneSettings_;
};

}  // namespace pb
