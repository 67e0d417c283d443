/*
 * Reads the four designer records of its installer file into GameBindings as plain values.
 */
#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"
#include "game/services/ShareSettings.h"

namespace pb::ParbounceSettingsInstaller {

void InstallBindings(GameBindings& b, const InstallerFile& file) {
    JsonReader root = file.root();
    // Rejects keys outside these four, so a misspelt record name is reported instead of being
    // ignored. A new record needs its key added here as well as a Read below.
    root.ExpectOnlyKeys({"levels", "camera", "cameraRatio", "share"});
    b.levelsSettings = LevelsManager::Settings::Read(root.At("levels"));
    b.cameraSettings = CameraCtrl::Settings::Read(root.At("camera"));
    b.cameraRatioSettings = CameraRatioMaker::Settings::Read(root.At("cameraRatio"));
    b.share = ShareSettings::Settings::Read(root.At("share"));
}

}  // namespace pb::ParbounceSettingsInstaller
