/*
 * Reads the tunable values for the ball, cursor, course, themes, leaderboard and sharing from one
 * file into the settings records of GameBindings. It runs after the singles are bound but before
 * the composition root requests any, so the bound lambdas find the records filled.
 */
#include "game/core/InstallerFile.h"
#include "game/services/ShareSettings.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/Installers.h"

namespace pb::ParbounceSettingsInstaller {

void InstallBindings(GameBindings& b, const InstallerFile& file) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"gameController", "ballStatePunched", "ballStateDead", "punchCursor",
                         "punchStateRotate", "punchStatePower", "themeData", "levels", "camera",
                         "cameraRatio", "leaderBoard", "share"});
    b.gameControllerSettings = GameController::Settings::Read(root.At("gameController"), b.engine);
    b.ballStatePunchedSettings =
        BallStatePunched::Settings::Read(root.At("ballStatePunched"), b.engine);
    b.ballStateDeadSettings = BallStateDead::Settings::Read(root.At("ballStateDead"), b.engine);
    b.punchCursorSettings = PunchCursor::Settings::Read(root.At("punchCursor"));
    b.punchStateRotateSettings = PunchStateRotate::Settings::Read(root.At("punchStateRotate"));
    b.punchStatePowerSettings = PunchStatePower::Settings::Read(root.At("punchStatePower"));
    b.themeDataSettings = ThemesController::Settings::Read(root.At("themeData"), b.engine);
    b.levelsSettings = LevelsManager::Settings::Read(root.At("levels"));
    b.cameraSettings = CameraCtrl::Settings::Read(root.At("camera"));
    b.cameraRatioSettings = CameraRatioMaker::Settings::Read(root.At("cameraRatio"));
    // Must be filled by the time the installers end: the composition root then requests
    // leaderBoardSettings at once, which passes this record to the scene's JHighScore components.
    b.leaderBoard = LeaderBoardSettings::Settings::Read(root.At("leaderBoard"));
    // Used twice: by the ShareSettings single and by the game-over state's factory.
    b.share = ShareSettings::Settings::Read(root.At("share"));
}

}  // namespace pb::ParbounceSettingsInstaller
