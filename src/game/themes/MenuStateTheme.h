#pragma once
// The theme shop state: shows the shop panel over the dimmed menu, keeps its coin balance
// up to date after a purchase and goes back to the game-over menu on its back button. The
// items themselves are built once at start (UIThemesSpawner) and live for the whole scene.

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class AudioPlayer;
class Engine;
class GameObject;
class JsonReader;
class SceneRefs;
class SignalThemeBuy;
class Text;
class UITheme;

class MenuStateTheme : public MenuState {
  public:
    /// Designer values, and the one item that shows the active look. One record for the
    /// scene, shared by every shop item.
    struct Settings {
        /// A locked theme that costs more than the balance.
        AudioClipHolder notAvailable;
        /// A theme bought.
        AudioClipHolder openTheme;
        /// An owned theme selected.
        AudioClipHolder selectTheme;
        /// Select button of the current theme's item.
        Color32 colActiveBtn{255, 205, 0, 255};
        /// Select button of an owned theme that is not current.
        Color32 colSelectBtn{255, 255, 255, 255};
        std::string textActive = "ACTIVE";
        std::string textSelect = "SELECT";
        /// Shown on a locked item the balance does not cover when it is tapped.
        std::string textNotEnough = "not enough coins";

        const AudioClipHolder& NotAvailable() const { return notAvailable; }
        const AudioClipHolder& ClipOpenTheme() const { return openTheme; }
        const AudioClipHolder& SelectTheme() const { return selectTheme; }
        Color32 ColActiveBtn() const { return colActiveBtn; }
        Color32 ColSelectBtn() const { return colSelectBtn; }
        const std::string& TextActive() const { return textActive; }
        const std::string& TextSelect() const { return textSelect; }
        const std::string& TextNotEnough() const { return textNotEnough; }

        /// The item showing the active look; null when none does or it no longer exists.
        UITheme* SelectedUITheme() const;
        void SetSelectedUITheme(UITheme* item);

        /// Every field required (colours "#RRGGBB" or "#RRGGBBAA"). Throws ContentError.
        static Settings Read(const JsonReader& json, Engine& engine);

      private:
        std::weak_ptr<UITheme> selectedUITheme_;
    };

    /// Scene references.
    struct SceneObjSettings {
        GameObject* panelThemes = nullptr;
        Text* txtCoinsQTY = nullptr;

        GameObject& PanelThemes() const { return *panelThemes; }
        Text& TxtCoinsQTY() const { return *txtCoinsQTY; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(SceneObjSettings scSettings, Lazy<AudioPlayer> auPlayer,
                Lazy<SignalThemeBuy> signalThemeBuy, Lazy<MenuHandler> menuHandler)
            : scSettings_(scSettings),
              auPlayer_(std::move(auPlayer)),
              signalThemeBuy_(std::move(signalThemeBuy)),
              menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateTheme> Create() const {
            return std::make_shared<MenuStateTheme>(scSettings_, auPlayer_.Get(),
                                                    signalThemeBuy_.Get(), menuHandler_.Get());
        }

      private:
        SceneObjSettings scSettings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<SignalThemeBuy> signalThemeBuy_;
        Lazy<MenuHandler> menuHandler_;
    };

    /// `auPlayer` and `signalThemeBuy` are singles of the bindings and outlive the state.
    MenuStateTheme(SceneObjSettings scSettings, AudioPlayer& auPlayer,
                   SignalThemeBuy& signalThemeBuy, MenuHandler& menuHandler);

    /// Shows the fade and the panel with the balance; listens to purchases and the back
    /// button.
    void Start() override;
    /// Stops listening and hides the fade and the panel.
    void Stop() override;
    /// Stops listening to purchases.
    void Dispose() override;

    /// Listener of MenuEvent::OnBackFromThemes: click, then the game-over menu.
    void Back();
    /// Listener of SignalThemeBuy: the balance text follows the purchase.
    void BuyTheme();

  private:
    void ShowCoins();

    SceneObjSettings scSettings_;
    AudioPlayer& auPlayer_;
    SignalThemeBuy& signalThemeBuy_;
};

}  // namespace pb
