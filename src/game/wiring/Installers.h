#pragma once
// The four installers. Each binds what its file holds into GameBindings, in the order the game
// relies on: ParbounceInstaller's hooks come before MenuInstaller's.

namespace pb {

struct GameBindings;
class InstallerFile;
class SceneRefs;

namespace ParbounceSettingsInstaller {
void InstallBindings(GameBindings& b, const InstallerFile& file);
}
namespace MenuSettingsInstaller {
void InstallBindings(GameBindings& b, const InstallerFile& file);
}
namespace ParbounceInstaller {
void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs);
}
namespace MenuInstaller {
void InstallBindings(GameBindings& b, const InstallerFile& file, const SceneRefs& refs);
}

}  // namespace pb
