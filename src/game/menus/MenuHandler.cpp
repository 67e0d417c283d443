/*
 * Runs the menu as a chain of state objects, one current at a time. Initialize subscribes to the
 * MenuTestEvent hub; each listener turns its event into a ChangeState call, which stops the old
 * object, has the factory build the next one and starts it. Tick and Dispose go to whichever
 * object is current. The handler must already be held by a shared_ptr when Initialize runs, and
 * the game controller must be injected before the level is asked for.
 */
#include "game/menus/MenuHandler.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Trace.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SceneRefs.h"
#include "game/menus/LevelScoreSource.h"
#include "game/menus/MenuState.h"
#include "game/menus/MenuStateFactory.h"
#include "game/menus/MenuTestEvent.h"

namespace pb {

MenuHandler::MenuSettings MenuHandler::MenuSettings::Read(const JsonReader& json, Engine& engine) {
    json.ExpectOnlyKeys({"click"});
    MenuSettings s;
    s.click = AudioClipHolder::Read(json.At("click"), engine.audio());
    return s;
}

MenuHandler::SceneObjSettings MenuHandler::SceneObjSettings::Read(const JsonReader& json,
                                                                  const SceneRefs& refs) {
    json.ExpectOnlyKeys({"menuAudioSrc", "panelInGame", "backGroundFade", "btnClose",
                         "txtGameState", "clock", "indicator", "txtLevelNumb"});
    SceneObjSettings s;
    // The leading :: is needed: inside MenuHandler the plain name AudioSource finds the member
    // function, not the class.
    s.menuAudioSrc = &refs.Get<::pb::AudioSource>(json, "menuAudioSrc");
    s.panelInGame = &refs.Object(json, "panelInGame");
    s.backGroundFade = &refs.Object(json, "backGroundFade");
    s.btnClose = &refs.Object(json, "btnClose");
    s.txtGameState = &refs.Get<Text>(json, "txtGameState");
    s.clock = &refs.Get<RectTransform>(json, "clock");
    s.indicator = &refs.Get<Image>(json, "indicator");
    s.txtLevelNumb = &refs.Get<Text>(json, "txtLevelNumb");
    return s;
}

MenuHandler::MenuHandler(Scene& scene, MenuSettings settings, SceneObjSettings sceneSettings,
                         MenuStateFactory& stateFactory, AsyncProcessor& asyncProcessor)
    : scene_(scene),
      settings_(std::move(settings)),
      sceneSettings_(sceneSettings),
      stateFactory_(stateFactory),
      async_(&asyncProcessor) {}

MenuHandler::~MenuHandler() = default;

Engine& MenuHandler::engine() const { return scene_.engine(); }

int MenuHandler::LevelScore() const {
    // The controller arrives through SetGameCtrl after construction, so the pointer can still be
    // null here.
    if (!gameCtrl_) throw std::logic_error("MenuHandler: the game controller was not injected");
    return gameCtrl_->LevelScore();
}

void MenuHandler::Initialize() {
    // A fixed starting text; the controller is not asked, so this works before it is injected.
    TxtLevelNumb().SetText("1");
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the object, which is why
    // subscribing cannot happen in the constructor.
    auto self = shared_from_this();
    MenuTestEvent::InGameStart.Add(self, &MenuHandler::InGameStart);
    MenuTestEvent::InGameTimer.Add(self, &MenuHandler::InGameTimer);
    MenuTestEvent::GameOver.Add(self, &MenuHandler::GameOver);
    MenuTestEvent::ShowText.Add(self, &MenuHandler::ShowText);
    MenuTestEvent::RateUs.Add(self, &MenuHandler::RateUs);
    MenuTestEvent::Gift.Add(self, &MenuHandler::Gift);
    MenuTestEvent::EarnCoins.Add(self, &MenuHandler::EarnCoins);
    MenuTestEvent::ThemeShow.Add(self, &MenuHandler::ThemeShow);
    MenuTestEvent::RewardedVideo.Add(self, &MenuHandler::RewardedVideo);
    MenuTestEvent::Tutorial.Add(self, &MenuHandler::Tutorial);
}

void MenuHandler::Tick() {
    if (current_) current_->Update();
}

void MenuHandler::Dispose() {
    if (current_) current_->Dispose();
}

// The order is visible to the states. While the old Stop runs, State() already gives the new value
// but CurrentState() still gives the old object; during the new Start both refer to the new state.
void MenuHandler::ChangeState(MenuStates state, MenuStateArg arg) {
    state_ = state;
    // Recorded before Stop, so whatever the old state traces while stopping appears after the new
    // state's name.
    engine().trace().State("Menu", MenuStateName(state));
    // The old object stays alive until its successor is current: its Stop may be running
    // inside one of its own listeners.
    std::shared_ptr<MenuState> old = current_;
    // Stop comes before Create and Start, so shared HUD objects the old state hides can be shown
    // again by the new one.
    if (old) old->Stop();
    current_ = stateFactory_.Create(state, arg);
    current_->Start();
}

void MenuHandler::InGameStart() { ChangeState(MenuStates::InGameStart); }
void MenuHandler::InGameTimer() { ChangeState(MenuStates::InGameTimer); }
void MenuHandler::GameOver() { ChangeState(MenuStates::GameOver); }
void MenuHandler::ShowText(const std::string& message) {
    ChangeState(MenuStates::ShowText, message);
}
void MenuHandler::RateUs() { ChangeState(MenuStates::RateUs); }
void MenuHandler::Gift() { ChangeState(MenuStates::Gift); }
// The value travels as the state argument: a raise with 50 becomes ChangeState(EarnCoins, 50), and
// the factory receives the 50.
void MenuHandler::EarnCoins(int value) { ChangeState(MenuStates::EarnCoins, value); }
void MenuHandler::ThemeShow() { ChangeState(MenuStates::ThemeShow); }
// The event and the state have different names: RewardedVideo opens Revive4Video.
void MenuHandler::RewardedVideo() { ChangeState(MenuStates::Revive4Video); }
void MenuHandler::Tutorial() { ChangeState(MenuStates::Tutorial); }

}  // namespace pb
