#pragma once
// The rating prompt: its no button closes it and opens the game-over menu with bonuses. Its
// yes button opens the game's store page (a setting), remembers that the player rated, and
// goes on to the game-over menu with bonuses as well.

#include <memory>
#include <string>

#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class GameObject;
class JsonReader;
class SceneRefs;

class MenuStateRateUs : public MenuState {
  public:
    /// Designer values.
    struct Settings {
        /// The game's page in the store, where the player rates it (http or https).
        std::string storeUrl;

        const std::string& StoreUrl() const { return storeUrl; }

        static Settings Read(const JsonReader& json);
    };

    /// Scene references into the scene, which outlives the state.
    struct SceneObjSettings {
        GameObject* panelRateUs = nullptr;

        GameObject& PanelRateUs() const { return *panelRateUs; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings sceneSettings, Lazy<MenuHandler> menuHandler)
            : settings_(std::move(settings)),
              sceneSettings_(sceneSettings),
              menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateRateUs> Create() const {
            return std::make_shared<MenuStateRateUs>(settings_, sceneSettings_, menuHandler_.Get());
        }

      private:
        Settings settings_;
        SceneObjSettings sceneSettings_;
        Lazy<MenuHandler> menuHandler_;
    };

    MenuStateRateUs(Settings settings, SceneObjSettings sceneSettings, MenuHandler& menuHandler);

    /// Shows the panel over the dimming; listens to the two buttons.
    void Start() override;
    /// Stops listening; hides the panel and the dimming.
    void Stop() override;

    /// Listener of MenuEvent::OnRateUsNo: the game-over menu with bonuses.
    void RateNo();
    /// Listener of MenuEvent::OnRateUsYes: the store page, the answer kept, then as RateNo.
    void RateYes();

  private:
    Settings settings_;
    SceneObjSettings sceneSettings_;
};

}  // namespace pb
