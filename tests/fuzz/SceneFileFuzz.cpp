// A game scene file: its objects built, then the shipped scene installers resolve their
// references into it, as at start.

#include <cstddef>
#include <cstdint>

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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::Engine& engine = pb::fuzz::SharedEngine();
    // Read once and outside the try below, so an error in a shipped installer file is not mistaken
    // for a refused input.
    static const pb::InstallerFile parbounce(engine.resources(), "ParbounceInstaller");
    static const pb::InstallerFile menu(engine.resources(), "MenuInstaller");
    const char* file = pb::CompositionRoot::kSceneFile;
    // A new scene for each input, unlike the installers, so objects built from one input are not
    // found by the next.
    pb::Scene scene(engine);
    // One try covers the whole chain: the installers run only on a scene that loaded without
    // error, and the menu's only after the first one succeeded.
    try {
        pb::PrefabLoader(engine, engine.registry())
            .LoadScene(pb::fuzz::Text(data, size), file, scene);
        pb::SceneRefs refs(scene, file);
        pb::GameBindings b(engine, scene);
        pb::ParbounceInstaller::InstallBindings(b, parbounce, refs);
        pb::MenuInstaller::InstallBindings(b, menu, refs);
    } catch (const pb::ContentError&) {
    }
    return 0;
}
