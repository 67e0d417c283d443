#include "game/core/InstallerFile.h"
#include "game/core/Lazy.h"
#include "game/core/SceneRefs.h"
#include "game/services/JHighScore.h"
#include "game/services/ShareSettings.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/Installers.h"

namespace pb::ParbounceInstaller {

namespace {

/// A state factory's view of a single: looked up when a state is made, after the graph exists.
template <class T>
Lazy<T> From(Single<T>& single) {
    return Lazy<T>([&single]() -> T& { return single.Get(); });
}

void InstallGameController(GameBindings& b) {
    b.gameController.Bind([&b] {
        return std::make_shared<GameController>(
            b.scene, b.gameControllerSettings, b.ball.Get(), b.punchCursor.Get(),
            b.asyncProcessor.Get(), b.cameraCtrl.Get(), b.levelsManager.Get(), b.audioPlayer.Get());
    });
    // The menu handler refers back to the controller, so it is filled after construction.
    b.gameController.Inject([&b](GameController& g) { g.SetMenuHandler(b.menuHandler.Get()); });
    b.hooks.AddInitialize("GameController", [&b] { b.gameController.Get().Initialize(); });
    b.hooks.AddTick("GameController", [&b] { b.gameController.Get().Tick(); });
}

void InstallBall(GameBindings& b) {
    b.ball.Bind(
        [&b] { return std::make_shared<Ball>(b.scene, b.ballScene, b.ballStateFactory.Get()); });
    b.hooks.AddInitialize("Ball", [&b] { b.ball.Get().Initialize(); });
    b.hooks.AddTick("Ball", [&b] { b.ball.Get().Tick(); });

    // The four state factories, in the order Start, Punched, Dead, None.
    b.ballStateFactory.Bind([&b] {
        return std::make_shared<BallStateFactory>(
            BallStateStart::Factory(From(b.ball), From(b.levelsManager)),
            BallStatePunched::Factory(b.ballStatePunchedSettings, b.ballStatePunchedScene,
                                      From(b.ball), From(b.punchCursor), From(b.levelsManager),
                                      From(b.asyncProcessor), From(b.audioPlayer)),
            BallStateDead::Factory(b.ballStateDeadSettings, b.ballStateDeadScene,
                                   From(b.asyncProcessor), From(b.ball)),
            BallStateNone::Factory(From(b.ball)));
    });
}

void InstallPunchCursor(GameBindings& b) {
    b.punchCursor.Bind([&b] {
        return std::make_shared<PunchCursor>(b.scene, b.punchCursorScene, b.punchCursorSettings,
                                             b.punchStateFactory.Get());
    });
    b.hooks.AddInitialize("PunchCursor", [&b] { b.punchCursor.Get().Initialize(); });
    b.hooks.AddTick("PunchCursor", [&b] { b.punchCursor.Get().Tick(); });

    // The three state factories, in the order Power, Rotate, NotShown.
    b.punchStateFactory.Bind([&b] {
        return std::make_shared<PunchStateFactory>(
            PunchStatePower::Factory(From(b.punchCursor), b.punchStatePowerSettings),
            PunchStateRotate::Factory(b.punchStateRotateSettings, From(b.punchCursor),
                                      From(b.ball)),
            PunchStateNotShown::Factory(From(b.punchCursor)));
    });
}

// After the levels manager, whose course it re-values, and before the camera controller.
void InstallThemes(GameBindings& b) {
    b.themesController.Bind([&b] {
        return std::make_shared<ThemesController>(b.scene, b.themeDataSettings, b.themeDataScene,
                                                  b.punchCursor.Get(), b.signalThemeSelect.Get(),
                                                  b.ball.Get());
    });
    // Member injection: the menu's HUD and tap-to-start text take the theme's colours, the
    // levels manager the coin range. The menu is skipped while none is bound (tools).
    b.themesController.Inject([&b](ThemesController& themes) {
        if (b.menuHandler.bound()) themes.SetMenuHandler(b.menuHandler.Get());
        themes.SetMenuStateTap2Start(b.tapToStartScene);
        themes.SetLevelManager(b.levelsManager.Get());
    });
    b.hooks.AddInitialize("ThemesController", [&b] { b.themesController.Get().Initialize(); });
    b.hooks.AddTick("ThemesController", [&b] { b.themesController.Get().Tick(); });
    b.hooks.AddDispose("ThemesController", [&b] { b.themesController.Get().Dispose(); });
}

void InstallParbounce(GameBindings& b) {
    b.leaderBoardSettings.Bind(
        [&b] { return std::make_shared<LeaderBoardSettings>(b.leaderBoard); });
    // Member injection: the scene's leaderboard component takes the record.
    b.leaderBoardSettings.Inject([&b](LeaderBoardSettings& leaderBoard) {
        std::vector<JHighScore*> found;
        for (const auto& root : b.scene.roots()) root->GetComponentsInChildren(found);
        for (JHighScore* component : found) component->Construct(leaderBoard.settings());
    });
    b.shareSettings.Bind([&b] { return std::make_shared<ShareSettings>(b.share); });

    // The course's three parts, in the order their hooks run: the view is sized first, the
    // camera controller comes after the levels manager (and the themes controller). The
    // game controller, ball and cursor bind between CameraRatioMaker and LevelsManager.
    b.cameraRatioMaker.Bind([&b] {
        return std::make_shared<CameraRatioMaker>(b.scene, b.cameraRatioSettings,
                                                  b.cameraRationScene);
    });
    b.hooks.AddInitialize("CameraRatioMaker", [&b] { b.cameraRatioMaker.Get().Initialize(); });

    InstallGameController(b);
    InstallBall(b);
    InstallPunchCursor(b);

    b.levelsManager.Bind(
        [&b] { return std::make_shared<LevelsManager>(b.scene, b.levelsSettings, b.levelsScene); });
    // Member injection: the flags stand just behind the ball.
    b.levelsManager.Inject([&b](LevelsManager& levels) { levels.SetBall(b.ballScene.BallObj()); });
    b.hooks.AddInitialize("LevelsManager", [&b] { b.levelsManager.Get().Initialize(); });
    b.hooks.AddTick("LevelsManager", [&b] { b.levelsManager.Get().Tick(); });

    InstallThemes(b);

    b.cameraCtrl.Bind([&b] {
        return std::make_shared<CameraCtrl>(b.scene, b.levelsManager.Get(), b.cameraSettings,
                                            b.cameraScene);
    });
    b.hooks.AddInitialize("CameraCtrl", [&b] { b.cameraCtrl.Get().Initialize(); });
    b.hooks.AddTick("CameraCtrl", [&b] { b.cameraCtrl.Get().Tick(); });
}

void InstallSettings(GameBindings& b, const JsonReader& settings, const SceneRefs& refs) {
    settings.ExpectOnlyKeys(
        {"ball", "punchCursor", "themeData", "levels", "camera", "cameraRation"});
    JsonReader ball = settings.At("ball");
    ball.ExpectOnlyKeys({"ballSettings", "stateDead", "statePunched"});
    b.ballScene = Ball::SceneObjSettings::Read(ball.At("ballSettings"), refs);
    b.ballStateDeadScene = BallStateDead::SceneObjSettings::Read(ball.At("stateDead"), refs);
    b.ballStatePunchedScene =
        BallStatePunched::SceneObjSettings::Read(ball.At("statePunched"), refs);
    b.punchCursorScene = PunchCursor::SceneObjSettings::Read(settings.At("punchCursor"), refs);
    b.themeDataScene = ThemesController::SceneObjSettings::Read(settings.At("themeData"), refs);
    b.levelsScene = LevelsManager::SceneObjSettings::Read(settings.At("levels"), refs, b.engine);
    b.cameraScene = CameraCtrl::SceneObjSettings::Read(settings.At("camera"), refs);
    b.cameraRationScene = CameraRatioMaker::SceneSettings::Read(settings.At("cameraRation"), refs);
}

}  // namespace

void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"settings"});
    InstallParbounce(b);
    InstallSettings(b, root.At("settings"), refs);
}

}  // namespace pb::ParbounceInstaller
