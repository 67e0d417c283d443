#pragma once
// The menu state machine: owns the current state, changes it on request, forwards the frame
// tick to it, and gives the states the HUD objects they share.

#include <memory>
#include <string>
#include <vector>

#include "game/core/AudioClipHolder.h"
#include "game/menus/MenuStates.h"

namespace pb {

class AsyncProcessor;
class AudioSource;
class Engine;
class LevelScoreSource;
class GameObject;
class Image;
class JsonReader;
class MenuState;
class MenuStateFactory;
class RectTransform;
class Scene;
class SceneRefs;
class Text;
class UITheme;

/// Built once per scene as a shared_ptr (the test hub's listeners hold it weakly). Main
/// thread only.
class MenuHandler : public std::enable_shared_from_this<MenuHandler> {
  public:
    /// Designer values.
    struct MenuSettings {
        /// The button click the menu states play.
        AudioClipHolder click;

        const AudioClipHolder& Click() const { return click; }

        static MenuSettings Read(const JsonReader& json, Engine& engine);
    };

    /// The HUD objects several states share. Every pointer is set by Read (or by hand in
    /// tests) and points into the scene, which outlives the handler.
    struct SceneObjSettings {
        /// Every menu sound plays here; the shot clock's ticking is its own clip.
        ::pb::AudioSource* menuAudioSrc = nullptr;
        GameObject* panelInGame = nullptr;
        /// The dimming layer behind every menu panel.
        GameObject* backGroundFade = nullptr;
        GameObject* btnClose = nullptr;
        /// The large state text (short messages, tutorial hints).
        Text* txtGameState = nullptr;
        /// The shot clock's object.
        RectTransform* clock = nullptr;
        /// The shot clock's filled image: its fill amount is the time left.
        Image* indicator = nullptr;
        Text* txtLevelNumb = nullptr;

        ::pb::AudioSource* MenuAudioSrc() const { return menuAudioSrc; }
        GameObject& PanelInGame() const { return *panelInGame; }
        GameObject& BackGroundFade() const { return *backGroundFade; }
        GameObject& BtnClose() const { return *btnClose; }
        Text& TxtGameState() const { return *txtGameState; }
        RectTransform& Clock() const { return *clock; }
        Image& Indicator() const { return *indicator; }
        Text& TxtLevelNumb() const { return *txtLevelNumb; }

        /// Object paths; each object must carry the component its field names.
        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// `stateFactory` and `asyncProcessor` are singles of the bindings and outlive the
    /// handler.
    MenuHandler(Scene& scene, MenuSettings settings, SceneObjSettings sceneSettings,
                MenuStateFactory& stateFactory, AsyncProcessor& asyncProcessor);
    ~MenuHandler();
    MenuHandler(const MenuHandler&) = delete;
    MenuHandler& operator=(const MenuHandler&) = delete;

    /// Member injection: the game controller refers back to this handler.
    void SetGameCtrl(LevelScoreSource& gameCtrl) { gameCtrl_ = &gameCtrl; }

    /// Level number "1", then the test hub's listeners (never removed).
    void Initialize();
    /// The current state's Update; nothing before the first change.
    void Tick();
    /// The current state's Dispose (not Stop).
    void Dispose();

    /// Stops the current state and starts a new object for `state` (also when the value does
    /// not change), built with `arg` or the state's default. A value outside the enumeration,
    /// a state not built yet or an argument the state does not take is a programming error
    /// (std::logic_error).
    void ChangeState(MenuStates state, MenuStateArg arg = {});
    /// The value of the current state; TapToStart before the first change.
    MenuStates State() const { return state_; }
    /// The current state object; null before the first change.
    MenuState* CurrentState() const { return current_.get(); }

    // The test hub's entry points, each one state change.
    void InGameStart();
    void InGameTimer();
    void GameOver();
    void ShowText(const std::string& message);
    void RateUs();
    void Gift();
    void EarnCoins(int value);
    void ThemeShow();
    void RewardedVideo();
    void Tutorial();

    /// Where the states start their timed routines.
    AsyncProcessor& Async() const { return *async_; }
    void SetAsync(AsyncProcessor& asyncProcessor) { async_ = &asyncProcessor; }

    GameObject& PanelInGame() const { return sceneSettings_.PanelInGame(); }
    GameObject& BackGroundFaded() const { return sceneSettings_.BackGroundFade(); }
    GameObject& BtnClose() const { return sceneSettings_.BtnClose(); }
    Text& TxtGameState() const { return sceneSettings_.TxtGameState(); }
    Text& TxtLevelNumb() const { return sceneSettings_.TxtLevelNumb(); }
    Image& Indicator() const { return sceneSettings_.Indicator(); }
    RectTransform& Clock() const { return sceneSettings_.Clock(); }
    /// The menu's audio source (the type is qualified: this member shares its name).
    ::pb::AudioSource* AudioSource() const { return sceneSettings_.MenuAudioSrc(); }
    const AudioClipHolder& Click() const { return settings_.Click(); }
    /// The number of the level being played (the game controller's). The controller must
    /// have been injected (std::logic_error otherwise).
    int LevelScore() const;
    /// The theme shop's items; they add themselves.
    std::vector<UITheme*>& MenuThemes() { return menuThemes_; }

    Scene& scene() const { return scene_; }
    Engine& engine() const;
    const MenuSettings& settings() const { return settings_; }
    const SceneObjSettings& sceneSettings() const { return sceneSettings_; }

  private:
    Scene& scene_;
    MenuSettings settings_;
    SceneObjSettings sceneSettings_;
    MenuStateFactory& stateFactory_;
    AsyncProcessor* async_;
    LevelScoreSource* gameCtrl_ = nullptr;
    std::shared_ptr<MenuState> current_;
    MenuStates state_ = MenuStates::TapToStart;
    std::vector<UITheme*> menuThemes_;
};

}  // namespace pb
