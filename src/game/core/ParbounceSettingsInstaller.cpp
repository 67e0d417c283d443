#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"
#include "game/services/ShareSettings.h"

namespace pb::ParbounceSettingsInstaller {

void InstallBindings(GameBindings& b, const InstallerFile& file) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({"share"});
    b.share = ShareSettings::Settings::Read(root.At("share"));
}

}  // namespace pb::ParbounceSettingsInstaller
