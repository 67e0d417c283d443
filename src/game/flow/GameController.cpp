/*
 * Runs the game as a state machine: Tick handles the developer keys and then the step for the
 * current state, while event listeners registered in Initialize change that state from outside
 * Tick. Pointer presses and releases become shots in UpdatePlaying, and out of bounds or time up
 * ends the run through EndRun. stateCheck_ trails state_ so that the game-over bookkeeping is done
 * once. Delayed menu and camera changes run as coroutines that hold the controller, and the menu
 * handler must be injected before any step uses it.
 */
#include "game/flow/GameController.h"

#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/GameTestEvent.h"
#include "game/course/CameraCtrl.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuHandler.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"

namespace pb {

int GameController::count_ = 0;

namespace {
/// Qualifying game overs per interstitial request.
constexpr int kInterstitialEvery = 3;
/// Progress of the store's own tests: GameOversCount - this makes the gift and video
/// cadences of the game-over menu pass.
constexpr int kTestCadenceOffset = 100;
}  // namespace

// The switch has no default, so a compiler can warn when a new state lacks a name; a value outside
// the enum gives "?".
const char* GameStateName(GameController::GameStates state) {
    switch (state) {
        case GameController::GameStates::TapToStart:
            return "TapToStart";
        case GameController::GameStates::WaitingToStart:
            return "WaitingToStart";
        case GameController::GameStates::Playing:
            return "Playing";
        case GameController::GameStates::GameOver:
            return "GameOver";
    }
    return "?";
}

GameController::Settings GameController::Settings::Read(const JsonReader& json, Engine& engine) {
    json.ExpectOnlyKeys({"useTapToStart", "clipGameOver", "bonusesInMenuGameover",
                         "interAdWhenBtnClose", "durTxtState", "textOutOfBounds", "textTimeIsUp",
                         "textHoleInOne", "textChipIn"});
    Settings s;
    s.useTapToStart = json.Bool("useTapToStart");
    s.clipGameOver = AudioClipHolder::Read(json.At("clipGameOver"), engine.audio());
    s.bonusesInMenuGameover = json.Bool("bonusesInMenuGameover");
    s.interAdWhenBtnClose = json.Bool("interAdWhenBtnClose");
    s.durTxtState = json.Float("durTxtState");
    // Zero is allowed and means no wait was asked for; a negative duration is rejected while
    // loading.
    if (s.durTxtState < 0) json.FailAt("durTxtState", "must not be negative");
    s.textOutOfBounds = json.String("textOutOfBounds");
    s.textTimeIsUp = json.String("textTimeIsUp");
    s.textHoleInOne = json.String("textHoleInOne");
    s.textChipIn = json.String("textChipIn");
    return s;
}

// Members initialise in the order the header declares them, so engine_ must stay above log_,
// input_ and prefs_, which are built from it. A key name that Input does not know becomes key 0.
GameController::GameController(Scene& scene, Settings settings, Ball& ball,
                               PunchCursor& punchCursor, AsyncProcessor& asyncProcessor,
                               CameraCtrl& cameraCtrl, LevelsManager& levelManager,
                               AudioPlayer& auPlayer)
    : scene_(scene),
      engine_(scene.engine()),
      log_(engine_.log()),
      input_(engine_.input()),
      prefs_(engine_.store()),
      settings_(std::move(settings)),
      ball_(ball),
      punchCursor_(punchCursor),
      asyncProcessor_(asyncProcessor),
      cameraCtrl_(cameraCtrl),
      levelManager_(levelManager),
      auPlayer_(auPlayer),
      keyRestart_(Input::KeyFromName("R").value_or(0)),
      keyInterstitialTest_(Input::KeyFromName("Space").value_or(0)) {}

MenuHandler& GameController::Menu() const {
    if (!menuHandler_) throw std::logic_error("GameController: the menu handler was not injected");
    return *menuHandler_;
}

// Changes of state go through here so that the trace records real transitions; setting the current
// state again does nothing.
void GameController::SetState(GameStates state) {
    if (state == state_) return;
    state_ = state;
    engine_.trace().State("Game", GameStateName(state));
}

void GameController::Initialize() {
    // Taken before SetUpTapToStart can change state_, so both start from the same value.
    stateCheck_ = state_;
    levelScore_ = 1;

    if (prefs_.Sessions() == 0) {
        prefs_.SetIsSoundOn(true);
        prefs_.SetSessions(prefs_.Sessions() + 1);
    }
    prefs_.SetSessions(prefs_.Sessions() + 1);

    if (settings_.useTapToStart) SetUpTapToStart();
    Subscribe();
}

void GameController::Subscribe() {
    // shared_from_this works only once a shared_ptr owns the controller, which is why the
    // subscription happens here and not in the constructor.
    auto self = shared_from_this();
    GameEvent::OnLevelComplete.Add(self, &GameController::LevelComplete);
    GameEvent::OnGameOverFromClose.Add(self, &GameController::GameOverFromClose);
    GameEvent::OnRestartLevel.Add(self, &GameController::RestartLevel);
    GameEvent::OnOutOfBounds.Add(self, &GameController::OutOfBounds);
    GameEvent::OnTimeUp.Add(self, &GameController::TimeUp);
    GameEvent::OnNewSpot.Add(self, &GameController::NewSpot);
    GameEvent::OnRestartGame.Add(self, &GameController::RestartGame);

    // The test events mostly reuse the game's own listeners, so a change to one of those handlers
    // changes the test route too.
    GameTestEvent::RestartLevel.Add(self, &GameController::TestRestartLevel);
    GameTestEvent::RestartNewGame.Add(self, &GameController::RestartGame);
    GameTestEvent::GameOver.Add(self, &GameController::TestGameOver);
    GameTestEvent::GameOverWithGift.Add(self, &GameController::GameOverWithGift);
    GameTestEvent::GameOverWithVideo.Add(self, &GameController::GameOverWithVideo);
    GameTestEvent::OutOfBounds.Add(self, &GameController::OutOfBounds);
    GameTestEvent::OnTimeUp.Add(self, &GameController::TimeUp);
    GameTestEvent::LevelComplete.Add(self, &GameController::LevelComplete);
}

bool GameController::DeveloperKeys() const {
    return engine_.options().developer || levelManager_.TestLevel() != nullptr;
}

void GameController::Tick() {
    // Developer keys: a phone has no keyboard, and in a player's run R would undo every loss.
    if (DeveloperKeys()) {
        if (input_.keyDown(keyRestart_)) RestartLevel(true);
        if (input_.keyDown(keyInterstitialTest_)) InterstitialAdShowTest();
    }

    switch (state_) {
        case GameStates::TapToStart:
            UpdateTapToStart();
            return;
        case GameStates::WaitingToStart:
            StartingState();
            return;
        case GameStates::Playing:
            UpdatePlaying();
            return;
        case GameStates::GameOver:
            UpdateGameOver();
            return;
    }
    // Each case returns, so this is reached only when state_ holds a value outside the enum.
    throw std::logic_error("GameController: no game state " +
                           std::to_string(static_cast<int>(state_)));
}

void GameController::SetUpTapToStart() {
    ball_.SetActive(false);
    Menu().ChangeState(MenuStates::TapToStart);
    SetState(GameStates::TapToStart);
}

void GameController::UpdateTapToStart() {
    // The press that leaves this screen only moves the state on; aiming starts in the next Tick,
    // through StartingState.
    if (!input_.gamePointerDown()) return;
    if (auto ads = AdsCtrl::GetInstance(scene_).Wrapper()) ads->HideBanner();
    SetState(GameStates::WaitingToStart);
}

// Lasts a single Tick: it sets up ball, cursor and menu and goes straight to Playing. The menu
// gets InGameStart first, then either the timer or, until the tutorial is passed, the tutorial
// state.
void GameController::StartingState() {
    ball_.ChangeState(BallStates::Start);
    if (punchCursor_.CurrentState() == PunchStates::NotShown)
        punchCursor_.ChangeState(PunchStates::Rotate);
    Menu().ChangeState(MenuStates::InGameStart);
    Menu().ChangeState(prefs_.IsTutorialPassed() ? MenuStates::InGameTimer : MenuStates::Tutorial);
    SetState(GameStates::Playing);
    // Makes stateCheck_ differ from GameOver again, so that the next game over is counted by
    // UpdateGameOver.
    stateCheck_ = GameStates::Playing;
}

void GameController::UpdatePlaying() {
    if (punchCursor_.CurrentState() == PunchStates::Rotate && input_.gamePointerDown())
        punchCursor_.ChangeState(PunchStates::Power);
    // A release strikes only from Power, so letting go of a press that did not start the charge
    // has no effect.
    if (input_.gamePointerUp() && punchCursor_.CurrentState() == PunchStates::Power) {
        punchCursor_.ChangeState(PunchStates::NotShown);
        ball_.ChangeState(BallStates::Punched);
    }
    if (TutorialShotCameToRest()) OfferTutorialShotAgain();
}

// Adds up unbroken still time while the tutorial's struck ball is in play. With ticks of 0.25 s,
// three still ones reach 0.75 and give true; one faster tick in between starts the sum from 0
// again.
bool GameController::TutorialShotCameToRest() {
    // Slow enough to count as still, for long enough that the top of a steep shot does not.
    constexpr float kRestSpeed = 0.05f;
    constexpr float kRestSeconds = 0.75f;
    if (Menu().State() != MenuStates::Tutorial || ball_.CurrentState() != BallStates::Punched) {
        tutorialRestSeconds_ = 0;
        return false;
    }
    const Rigidbody2D& body = ball_.RigidBall();
    // A sleeping body counts as still whatever velocity it reports.
    bool still = !body.IsAwake() || body.velocity().Length() < kRestSpeed;
    tutorialRestSeconds_ = still ? tutorialRestSeconds_ + engine_.time().deltaTime() : 0;
    return tutorialRestSeconds_ >= kRestSeconds;
}

// state_ stays Playing and the level score is untouched, so this is neither a restart nor a game
// over. Clearing the timer first makes the next shot earn its own rest time.
void GameController::OfferTutorialShotAgain() {
    tutorialRestSeconds_ = 0;
    log_.Debug("tutorial: the shot came to rest short of the cup; it is offered again");
    levelManager_.RestartLevel(levelManager_.CurrentLevel(), false);
    ball_.ChangeState(BallStates::Start);
    punchCursor_.ChangeState(PunchStates::Rotate);
    Menu().ChangeState(MenuStates::Tutorial);
}

void GameController::UpdateGameOver() {
    // SetState(GameOver) may come from a listener, so the first Tick afterwards finds the two
    // states different and does the work below. The last line makes them equal, and later Ticks
    // leave here; without that, the counts would grow every frame.
    if (state_ == stateCheck_) return;
    if (auto ads = AdsCtrl::GetInstance(scene_).Wrapper()) ads->ShowB();
    prefs_.SetGameOversCount(prefs_.GameOversCount() + 1);
    prefs_.SetTotalPoints(prefs_.TotalPoints() + levelScore_);
    ball_.ChangeState(BallStates::Dead);
    punchCursor_.ChangeState(PunchStates::NotShown);
    stateCheck_ = state_;
}

// Leaves state_ at Playing while the text is shown. LevelNext runs before the routine starts, so
// the camera later glides to the new hole, not the finished one.
void GameController::LevelComplete(bool isGroundTouch) {
    ball_.ChangeState(BallStates::None);
    Menu().ChangeState(MenuStates::ShowText,
                       isGroundTouch ? settings_.textHoleInOne : settings_.textChipIn);
    if (!levelManager_.IsLevelTest()) {
        levelScore_ += 1;
        levelManager_.LevelNext();
        asyncProcessor_.StartRoutine(
            WaitAndLevelComplete(shared_from_this(), settings_.durTxtState));
    }
    // levelScore_ already includes the hole just reached: after the first hole of a new game it
    // goes from 1 to 2, and 2 is stored if the best was lower.
    if (prefs_.LvlBestScore() < levelScore_) prefs_.SetLvlBestScore(levelScore_);
}

// Static, with the controller passed as a shared_ptr by value: the coroutine frame keeps that
// copy, so the controller stays alive through the wait. A member coroutine would hold only a bare
// this pointer.
Routine GameController::WaitAndLevelComplete(std::shared_ptr<GameController> self, float waitTime) {
    co_await WaitForSeconds{waitTime};
    self->Menu().ChangeState(MenuStates::InGameStart);
    self->cameraCtrl_.MoveToCurrentLevel();
}

void GameController::NewSpot() {
    ball_.ChangeState(BallStates::Start);
    punchCursor_.ChangeState(PunchStates::Rotate);
    Menu().ChangeState(MenuStates::InGameTimer);
}

void GameController::OutOfBounds() { EndRun(settings_.textOutOfBounds); }

void GameController::TimeUp() { EndRun(settings_.textTimeIsUp); }

// The state changes at once, so the next Tick in GameOver does the bookkeeping while the text is
// still up; the menu follows only after durTxtState seconds.
void GameController::EndRun(const std::string& text) {
    Menu().ChangeState(MenuStates::ShowText, text);
    auPlayer_.Play(Menu().AudioSource(), settings_.clipGameOver);
    SetState(GameStates::GameOver);
    asyncProcessor_.StartRoutine(
        WaitAndBeforGameOverMenus(shared_from_this(), settings_.durTxtState));
}

Routine GameController::WaitAndBeforGameOverMenus(std::shared_ptr<GameController> self,
                                                  float waitTime) {
    co_await WaitForSeconds{waitTime};
    // Counted before the menu opens, so a due interstitial is requested first.
    self->InterstitialAdShow();
    self->Menu().ChangeState(MenuStates::GameOver, true);
}

void GameController::GameOverFromClose() {
    SetState(GameStates::GameOver);
    // With the setting off, closing neither shows an interstitial nor moves the cadence on.
    if (settings_.interAdWhenBtnClose) InterstitialAdShow();
    Menu().ChangeState(MenuStates::GameOver, settings_.bonusesInMenuGameover);
}

// The first two calls only raise count_ to 1 and 2; the third makes it 3, requests the ad and sets
// it back to 0. The reset also happens when there is no ad wrapper, so the request is dropped, not
// postponed.
void GameController::InterstitialAdShow() {
    count_ += 1;
    if (count_ >= kInterstitialEvery) {
        if (auto ads = AdsCtrl::GetInstance(scene_).Wrapper()) ads->ShowInterstitial();
        count_ = 0;
    }
}

void GameController::RestartLevel(bool isReActiveCoin) {
    levelManager_.RestartLevel(levelManager_.CurrentLevel(), isReActiveCoin);
    RestartState();
}

// The course is laid out anew before the camera is set, because SetToCurrentLevel needs the new
// current hole. Unlike RestartLevel, this also puts the level number back to 1.
void GameController::RestartGame() {
    levelScore_ = 1;
    levelManager_.RestartNewGame();
    RestartState();
    cameraCtrl_.SetToCurrentLevel();
}

// Shared end of both restarts. The cursor is hidden here and StartingState sets it rotating in a
// following Tick, since it starts only a cursor that is NotShown.
void GameController::RestartState() {
    SetState(GameStates::WaitingToStart);
    ball_.ChangeState(BallStates::Start);
    punchCursor_.ChangeState(PunchStates::NotShown);
    Menu().ChangeState(MenuStates::InGameStart);
}

void GameController::TestRestartLevel() { RestartLevel(true); }

void GameController::TestGameOver() {
    Menu().ChangeState(MenuStates::GameOver);
    SetState(GameStates::GameOver);
}

void GameController::GameOverWithGift() {
    // With 7 game overs the stored count becomes -93, a distance of 100. The menu must open before
    // the next Tick, when UpdateGameOver raises GameOversCount and widens that distance.
    prefs_.SetGiftCount(prefs_.GameOversCount() - kTestCadenceOffset);
    Menu().ChangeState(MenuStates::GameOver, true);
    SetState(GameStates::GameOver);
}

void GameController::GameOverWithVideo() {
    // Same arithmetic as for the gift, applied to the rewarded video's count.
    prefs_.SetRewVideoCount(prefs_.GameOversCount() - kTestCadenceOffset);
    Menu().ChangeState(MenuStates::GameOver, true);
    SetState(GameStates::GameOver);
}

void GameController::InterstitialAdShowTest() {
    log_.Debug(ExtensionMethods::StrColored("InterstitialAdShowTest", DebugColors::lime));
}

}  // namespace pb
