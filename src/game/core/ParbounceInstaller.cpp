#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"
#include "game/core/SceneRefs.h"
#include "game/services/ShareSettings.h"

namespace pb::ParbounceInstaller {

namespace {

void InstallParbounce(GameBindings& b) {
    b.shareSettings.Bind([&b] { return std::make_shared<ShareSettings>(b.share); });

    // The course's three parts, in the order their hooks run: the view is sized first, the
    // camera controller comes after the levels manager (and the themes controller). The
    // game controller, ball and cursor bind between CameraRatioMaker and LevelsManager.
    b.cameraRatioMaker.Bind([&b] {
        return std::make_shared<CameraRatioMaker>(b.scene, b.cameraRatioSettings,
                                                  b.cameraRationScene);
    });
    b.hooks.AddInitialize("CameraRatioMaker", [&b] { b.cameraRatioMaker.Get().Initialize(); });

    b.levelsManager.Bind(
        [&b] { return std::make_shared<LevelsManager>(b.scene, b.levelsSettings, b.levelsScene); });
    b.hooks.AddInitialize("LevelsManager", [&b] { b.levelsManager.Get().Initialize(); });
    b.hooks.AddTick("LevelsManager", [&b] { b.levelsManager.Get().Tick(); });

    b.cameraCtrl.Bind([&b] {
        return std::make_shared<CameraCtrl>(b.scene, b.levelsManager.Get(), b.cameraSettings,
                                            b.cameraScene);
    });
    b.hooks.AddInitialize("CameraCtrl", [&b] { b.cameraCtrl.Get().Initialize(); });
    b.hooks.AddTick("CameraCtrl", [&b] { b.cameraCtrl.Get().Tick(); });
}

void InstallSettings(GameBindings& b, const JsonReader& settings, const SceneRefs& refs) {
    settings.ExpectOnlyKeys({"levels", "camera", "cameraRation"});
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
