#pragma once
// The coin reward: how many coins were won; the collect button adds them to the balance and
// goes back to the game-over menu.

#include <memory>

#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class AudioPlayer;
class Engine;
class GameObject;
class JsonReader;
class SceneRefs;
class Text;

class MenuStateEarnCoins : public MenuState {
  public:
    /// Designer values.
    struct Settings {
        /// The sound of collecting the coins.
        AudioClipHolder getCoins;

        const AudioClipHolder& ClipGetCoins() const { return getCoins; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references into the scene, which outlives the state.
    struct SceneObjSettings {
        Text* txtEarnedCoins = nullptr;
        GameObject* panelCoinsEarned = nullptr;

        Text& TxtEarnedCoins() const { return *txtEarnedCoins; }
        GameObject& PanelCoinsEarned() const { return *panelCoinsEarned; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings scSettings, Lazy<AudioPlayer> auPlayer,
                Lazy<MenuHandler> menuHandler)
            : settings_(std::move(settings)),
              scSettings_(scSettings),
              auPlayer_(std::move(auPlayer)),
              menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateEarnCoins> Create(int coinsEarned) const {
            return std::make_shared<MenuStateEarnCoins>(settings_, scSettings_, auPlayer_.Get(),
                                                        menuHandler_.Get(), coinsEarned);
        }

      private:
        Settings settings_;
        SceneObjSettings scSettings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<MenuHandler> menuHandler_;
    };

    /// `auPlayer` is a single of the bindings and outlives the state.
    MenuStateEarnCoins(Settings settings, SceneObjSettings scSettings, AudioPlayer& auPlayer,
                       MenuHandler& menuHandler, int coinsEarned = 0);

    /// Shows the panel over the dimming with the number won; listens to the collect button.
    void Start() override;
    /// Stops listening; hides the panel and the dimming.
    void Stop() override;

    /// Listener of MenuEvent::OnGetCoins: adds the coins, opens the game-over menu, plays the
    /// collect sound.
    void GetCoins();

    int CoinsEarned() const { return coinsEarned_; }

  private:
    Settings settings_;
    SceneObjSettings scSettings_;
    AudioPlayer& auPlayer_;
    int coinsEarned_;
};

}  // namespace pb
