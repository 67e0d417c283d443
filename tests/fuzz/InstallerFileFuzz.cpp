// An installer file read by each of the four installers: the two settings installers read
// values, the two scene installers resolve references into the shipped game scene.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzEngine.h"
#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/InstallerFile.h"
#include "game/core/SceneRefs.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/Installers.h"

namespace {

/// The shipped game scene, loaded once.
pb::Scene& GameScene() {
    // If loading throws, the static stays unset and the error leaves the fuzz target, since the
    // call there is outside any try. The shared engine finishes its construction inside this
    // initialiser, so at exit the scene is destroyed before the engine it was made with.
    static std::unique_ptr<pb::Scene> scene = [] {
        pb::Engine& engine = pb::fuzz::SharedEngine();
        auto s = std::make_unique<pb::Scene>(engine);
        const char* file = pb::CompositionRoot::kSceneFile;
        pb::PrefabLoader(engine, engine.registry())
            .LoadScene(*engine.resources().LoadAssetFile(file), file, *s);
        return s;
    }();
    return *scene;
}

// Gives each installer its own catch, so content refused by one still reaches the next. Only
// ContentError is swallowed; any other exception ends the run as a finding.
template <class Install>
void Try(Install install) {
    try {
        install();
    } catch (const pb::ContentError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::Engine& engine = pb::fuzz::SharedEngine();
    pb::Scene& scene = GameScene();
    std::unique_ptr<pb::InstallerFile> file;
    try {
        file = std::make_unique<pb::InstallerFile>("Scenes/FuzzInstaller.json",
                                                   pb::fuzz::Text(data, size));
    } catch (const pb::ContentError&) {
        // Bytes refused as an installer file are an ordinary outcome, and no installer runs on
        // them.
        return 0;
    }
    pb::SceneRefs refs(scene, pb::CompositionRoot::kSceneFile);
    // Refs and bindings are new for each input, but the scene under them is the same one
    // throughout.
    pb::GameBindings b(engine, scene);
    Try([&] { pb::ParbounceSettingsInstaller::InstallBindings(b, *file); });
    Try([&] { pb::MenuSettingsInstaller::InstallBindings(b, *file); });
    Try([&] { pb::ParbounceInstaller::InstallBindings(b, *file, refs); });
    Try([&] { pb::MenuInstaller::InstallBindings(b, *file, refs); });
    return 0;
}
