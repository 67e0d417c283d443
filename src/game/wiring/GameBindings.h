#pragma once
// What the four installers bind: the settings records, the scene reference records and the
// single instances, each built on first request. The installers fill it; the composition
// root builds the hooked singles from it and calls their hooks.

#include <memory>

#include "game/ball/Ball.h"
#include "game/ball/BallStateFactory.h"
#include "game/ball/PunchCursor.h"
#include "game/ball/PunchStateFactory.h"
#include "game/core/AudioPlayer.h"
#include "game/core/Single.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CameraRatioMaker.h"
#include "game/course/LevelsManager.h"
#include "game/flow/GameController.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/MenuStateFactory.h"
#include "game/services/LeaderBoardSettings.h"
#include "game/services/ShareSettings.h"
#include "game/themes/MenuStateTheme.h"
#include "game/themes/ThemesController.h"
#include "game/themes/UITheme.h"
#include "game/themes/UIThemesSpawner.h"

namespace pb {

class Engine;
class Scene;
class AsyncProcessor;
class PrefsCenter;
class SignalThemeBuy;
class SignalThemeSelect;

struct GameBindings {
    GameBindings(Engine& engine, Scene& scene) : engine(engine), scene(scene) {}

    Engine& engine;
    Scene& scene;

    /// ParbounceSettingsInstaller's `leaderBoard`.
    LeaderBoardSettings::Settings leaderBoard;
    /// Bound by ParbounceInstaller; holds `leaderBoard` only. Building it hands the record to
    /// the scene's JHighScore (member injection).
    Single<LeaderBoardSettings> leaderBoardSettings{"LeaderBoardSettings"};

    /// ParbounceSettingsInstaller's `share`.
    ShareSettings::Settings share;
    /// Bound by ParbounceInstaller; holds `share` only.
    Single<ShareSettings> shareSettings{"ShareSettings"};

    /// Bound by MenuInstaller: a new object under the group "CompositionRoot".
    Single<AsyncProcessor> asyncProcessor{"AsyncProcessor"};

    /// Declared by MenuInstaller::InstallSignals, in this order.
    Single<SignalThemeBuy> signalThemeBuy{"SignalThemeBuy"};
    Single<SignalThemeSelect> signalThemeSelect{"SignalThemeSelect"};

    /// Bound by MenuInstaller; stateless, shared by everything that plays sounds.
    Single<AudioPlayer> audioPlayer{"AudioPlayer"};

    /// ParbounceSettingsInstaller's `gameController`.
    GameController::Settings gameControllerSettings;
    Single<GameController> gameController{"GameController"};

    // The ball and the shot cursor: settings records, scene reference records and singles.
    BallStatePunched::Settings ballStatePunchedSettings;
    BallStateDead::Settings ballStateDeadSettings;
    PunchCursor::Settings punchCursorSettings;
    PunchStateRotate::Settings punchStateRotateSettings;
    PunchStatePower::Settings punchStatePowerSettings;
    Ball::SceneObjSettings ballScene;
    BallStateDead::SceneObjSettings ballStateDeadScene;
    BallStatePunched::SceneObjSettings ballStatePunchedScene;
    PunchCursor::SceneObjSettings punchCursorScene;
    Single<Ball> ball{"Ball"};
    Single<BallStateFactory> ballStateFactory{"BallStateFactory"};
    Single<PunchCursor> punchCursor{"PunchCursor"};
    Single<PunchStateFactory> punchStateFactory{"PunchStateFactory"};

    // The course: settings records, scene reference records and singles.
    LevelsManager::Settings levelsSettings;
    CameraCtrl::Settings cameraSettings;
    CameraRatioMaker::Settings cameraRatioSettings;
    LevelsManager::SceneObjSettings levelsScene;
    CameraCtrl::SceneObjSettings cameraScene;
    CameraRatioMaker::SceneSettings cameraRationScene;
    Single<CameraRatioMaker> cameraRatioMaker{"CameraRatioMaker"};
    Single<LevelsManager> levelsManager{"LevelsManager"};
    Single<CameraCtrl> cameraCtrl{"CameraCtrl"};

    // The menu: MenuSettingsInstaller's records, MenuInstaller's scene reference records and
    // singles.
    MenuHandler::MenuSettings menuSettings;
    MenuStateTapToStart::Settings tapToStartSettings;
    MenuStateTimerShow::Settings timerShowSettings;
    MenuStateGameOver::Settings gameOverSettings;
    MenuStateGift::Settings giftSettings;
    MenuStateEarnCoins::Settings earnCoinsSettings;
    MenuHandler::SceneObjSettings menuScene;
    /// Also read by the themes controller, which colours its text.
    MenuStateTapToStart::SceneSettings tapToStartScene;
    MenuStateGameOver::SceneObjSettings gameOverScene;
    MenuStateRateUs::Settings rateUsSettings;
    MenuStateRateUs::SceneObjSettings rateUsScene;
    MenuStateGift::SceneObjSettings giftScene;
    MenuStateEarnCoins::SceneObjSettings earnCoinsScene;
    MenuStateReviveForVideo::SceneObjSettings revive4VideoScene;
    MenuStateTutorial::SceneObjSettings tutorialScene;
    Single<MenuStateFactory> menuStateFactory{"MenuStateFactory"};
    Single<MenuHandler> menuHandler{"MenuHandler"};

    // The themes: ParbounceSettingsInstaller's and ParbounceInstaller's `themeData`.
    ThemesController::Settings themeDataSettings;
    ThemesController::SceneObjSettings themeDataScene;
    Single<ThemesController> themesController{"ThemesController"};
    /// MenuSettingsInstaller's `stateThemes`: one record, shared by every shop item.
    MenuStateTheme::Settings themesSettings;
    /// MenuSettingsInstaller's `themesSpawner`.
    UIThemesSpawner::Settings themesSpawnerSettings;
    MenuStateTheme::SceneObjSettings themesScene;
    UIThemesSpawner::SceneObjSettings themesSpawnerScene;
    /// Bound by MenuInstaller: copies of the shop item template.
    Single<UITheme::Factory> uiThemeFactory{"UITheme.Factory"};
    Single<UIThemesSpawner> themesSpawner{"UIThemesSpawner"};

    Hooks hooks;
};

}  // namespace pb
