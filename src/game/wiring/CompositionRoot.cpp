#include "game/wiring/CompositionRoot.h"

#include "engine/events/HubResetList.h"
#include "engine/platform/Trace.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/ball/BallHooks.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/GameEvent.h"
#include "game/core/GameTestEvent.h"
#include "game/core/InstallerFile.h"
#include "game/core/SceneRefs.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuComponents.h"
#include "game/services/AdsCtrl.h"
#include "game/services/JHighScore.h"
#include "game/wiring/Installers.h"

namespace pb {

std::vector<std::string> CompositionRoot::StartupFolders() {
    // In the order they are read.
    return {"Scenes", "Scenes/Game", std::string("Resources/") + LevelsManager::kPlayFolder,
            std::string("Resources/") + LevelsManager::kBetweenFolder};
}

CompositionRoot::CompositionRoot(Engine& engine, Scene& scene)
    : engine_(engine), bindings_(std::make_unique<GameBindings>(engine, scene)) {
    auto doc = engine.resources().LoadAssetDocument(kSceneFile);
    if (!doc) throw ContentError(kSceneFile, "", "the scene file is missing or unreadable");
    PrefabLoader(engine, engine.registry()).LoadScene(*doc, scene);

    // Static hubs hold listeners of this scene only: they return to their do-nothing state
    // when the scene ends, so one process can build many scenes.
    // Raises go to the trace file (when one is open) ahead of their listeners' reactions.
    GameEvent::TraceTo(engine.trace());
    GameTestEvent::TraceTo(engine.trace());
    HubResetList& resets = scene.Service<HubResetList>();
    GameEvent::RegisterReset(resets);
    GameTestEvent::RegisterReset(resets);
    BallHooks::RegisterReset(resets);
    AdsCtrl::RegisterReset(resets);
    JHighScore::RegisterReset(resets);
    RegisterMenuHubs(resets, engine.trace());

    // Every file is read before anything is built, so a broken file stops start-up cleanly.
    const Resources& res = engine.resources();
    InstallerFile parbounceSettings(res, "ParbounceSettingsInstaller");
    InstallerFile menuSettings(res, "MenuSettingsInstaller");
    InstallerFile parbounce(res, "ParbounceInstaller");
    InstallerFile menu(res, "MenuInstaller");
    SceneRefs refs(scene, kSceneFile);

    GameBindings& b = *bindings_;
    ParbounceInstaller::InstallBindings(b, parbounce, refs);
    MenuInstaller::InstallBindings(b, menu, refs);
    ParbounceSettingsInstaller::InstallBindings(b, parbounceSettings);
    MenuSettingsInstaller::InstallBindings(b, menuSettings);

    // The routine host exists once the graph is built, whether or not a hook asked for it.
    b.asyncProcessor.Get();
    // So is the leaderboard record, which the scene's JHighScore receives.
    b.leaderBoardSettings.Get();
}

CompositionRoot::~CompositionRoot() { Dispose(); }

void CompositionRoot::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Trace& trace = engine_.trace();
    for (auto& hook : bindings_->hooks.initialize()) {
        if (trace.enabled())
            trace.Write({{"kind", "hook"}, {"phase", "initialize"}, {"name", hook.name}});
        hook.call();
    }
}

void CompositionRoot::Tick() {
    for (auto& hook : bindings_->hooks.tick()) hook.call();
}

void CompositionRoot::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Trace& trace = engine_.trace();
    for (auto& hook : bindings_->hooks.dispose()) {
        if (trace.enabled())
            trace.Write({{"kind", "hook"}, {"phase", "dispose"}, {"name", hook.name}});
        hook.call();
    }
}

}  // namespace pb
