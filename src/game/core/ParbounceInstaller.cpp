#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"
#include "game/core/SceneRefs.h"
#include "game/services/ShareSettings.h"

namespace pb::ParbounceInstaller {

namespace {

void InstallParbounce(GameBindings& b) {
    b.shareSettings.Bind([&b] { return std::make_shared<ShareSettings>(b.share); });
}

void InstallSettings(GameBindings& b, const JsonReader& settings, const SceneRefs& refs) {
    settings.ExpectOnlyKeys({});
}

}  // namespace

void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"settings"});
    InstallParbounce(b);
    InstallSettings(b, root.At("settings"), refs);
}

}  // namespace pb::ParbounceInstaller
