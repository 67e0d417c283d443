/*
 * Checks that this installer's file has no keys at its root; it binds nothing.
 */
#include "game/core/GameBindings.h"
#include "game/core/InstallerFile.h"
#include "game/core/Installers.h"

namespace pb::MenuSettingsInstaller {

void InstallBindings(GameBindings& b, const InstallerFile& file) {
    JsonReader root = file.root();
    root.ExpectOnlyKeys({});
}

}  // namespace pb::MenuSettingsInstaller
