#pragma once
// One run of play: the game state (tap to start, waiting, playing, game over), the press and
// release that aim, charge and strike a shot, the outcomes of a shot (hole, out of bounds,
// time up, close button), the level number, the best level and game-over statistics, and the
// cadence of interstitial requests. It drives the ball, cursor and menu machines and, through
// the levels manager and the camera, the course.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/time/Routine.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/LevelScoreSource.h"

namespace pb {

class AsyncProcessor;
class AudioPlayer;
class Ball;
class CameraCtrl;
class Engine;
class Input;
class JsonReader;
class LevelsManager;
class Log;
class MenuHandler;
class PunchCursor;
class Scene;

/// Built once per scene as a shared_ptr: its routines and event listeners hold it. Main
/// thread only.
class GameController : public std::enable_shared_from_this<GameController>,
                       public LevelScoreSource {
  public:
    enum class GameStates : std::int32_t {
        TapToStart = 0,
        WaitingToStart = 1,
        Playing = 2,
        GameOver = 3
    };

    /// Designer values; every field is required.
    struct Settings {
        bool useTapToStart = false;
        /// Played on the menu's audio source when the ball goes out of bounds or time is up.
        AudioClipHolder clipGameOver;
        bool bonusesInMenuGameover = false;
        bool interAdWhenBtnClose = false;
        /// Seconds a state text stays before the game moves on.
        float durTxtState = 0;
        std::string textOutOfBounds;
        std::string textTimeIsUp;
        std::string textHoleInOne;
        std::string textChipIn;

        bool UseTapToStart() const { return useTapToStart; }
        const AudioClipHolder& ClipGameOver() const { return clipGameOver; }
        bool IsBonusesInMenuGameover() const { return bonusesInMenuGameover; }
        bool IsInterAdWhenBtnClose() const { return interAdWhenBtnClose; }
        float DurTxtState() const { return durTxtState; }
        const std::string& TextOutOfBounds() const { return textOutOfBounds; }
        const std::string& TextTimeIsUp() const { return textTimeIsUp; }
        const std::string& TextHoleInOne() const { return textHoleInOne; }
        const std::string& TextChipIn() const { return textChipIn; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Every reference is a single of the bindings and outlives the controller.
    GameController(Scene& scene, Settings settings, Ball& ball, PunchCursor& punchCursor,
                   AsyncProcessor& asyncProcessor, CameraCtrl& cameraCtrl,
                   LevelsManager& levelManager, AudioPlayer& auPlayer);
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    /// Member injection: the menu handler refers back to this controller.
    void SetMenuHandler(MenuHandler& menuHandler) { menuHandler_ = &menuHandler; }

    void Initialize();
    void Tick();

    // Listeners of GameEvent.
    void LevelComplete(bool isGroundTouch);
    void GameOverFromClose();
    void OutOfBounds();
    void TimeUp();
    void NewSpot();
    void RestartLevel(bool isReActiveCoin);
    void RestartGame();

    // Test entry points (GameTestEvent).
    void TestRestartLevel();
    void TestGameOver();
    void GameOverWithGift();
    void GameOverWithVideo();
    void InterstitialAdShowTest();

    /// The number of the level being played: 1 at every new game, plus one per hole.
    int LevelScore() const override { return levelScore_; }
    void SetLevelScore(int value) { levelScore_ = value; }
    GameStates State() const { return state_; }

    /// Qualifying game overs since the last interstitial request, for the whole app run.
    static int InterstitialCount() { return count_; }
    /// Back to 0; called when a game scene is set up, so each test or tool run starts the
    /// cadence as an app launch does.
    static void ResetInterstitialCount() { count_ = 0; }

  private:
    /// R and Space act in a development run (--dev) and in test-level mode (the tools).
    bool DeveloperKeys() const;
    void SetState(GameStates state);
    /// The injected menu handler; a missing injection is a wiring error (std::logic_error).
    MenuHandler& Menu() const;
    /// Out of bounds and time up: the text, the game-over sound, then the menus.
    void EndRun(const std::string& text);
    void SetUpTapToStart();
    void UpdateTapToStart();
    void StartingState();
    void UpdatePlaying();
    /// The tutorial hole has no clock: a shot that has come to rest short of the cup would
    /// leave the player with nothing to do, so it is offered again.
    bool TutorialShotCameToRest();
    /// The ball back on its spot, the flag back (collected coins stay collected), the aim
    /// swinging and the tutorial's hints from the start.
    void OfferTutorialShotAgain();
    void UpdateGameOver();
    void RestartState();
    void InterstitialAdShow();
    void Subscribe();
    /// After the hole text: the HUD start state and the camera's glide to the next hole.
    static Routine WaitAndLevelComplete(std::shared_ptr<GameController> self, float waitTime);
    /// After the out-of-bounds or time-up text: the interstitial cadence and the menu.
    static Routine WaitAndBeforGameOverMenus(std::shared_ptr<GameController> self, float waitTime);

    Scene& scene_;
    Engine& engine_;
    Log& log_;
    Input& input_;
    PrefsCenter prefs_;
    Settings settings_;
    Ball& ball_;
    PunchCursor& punchCursor_;
    AsyncProcessor& asyncProcessor_;
    CameraCtrl& cameraCtrl_;
    LevelsManager& levelManager_;
    AudioPlayer& auPlayer_;
    MenuHandler* menuHandler_ = nullptr;
    /// Looked up once: the restart key and the interstitial test key.
    std::int32_t keyRestart_;
    std::int32_t keyInterstitialTest_;

    GameStates state_ = GameStates::WaitingToStart;
    GameStates stateCheck_ = GameStates::WaitingToStart;
    int levelScore_ = 1;
    /// Game seconds the tutorial's shot has been still.
    float tutorialRestSeconds_ = 0;

    /// Interstitial cadence: counts qualifying game overs across scenes of one app run.
    static int count_;
};

/// "TapToStart", "WaitingToStart", "Playing" or "GameOver".
const char* GameStateName(GameController::GameStates state);

}  // namespace pb
