#pragma once
// A whole game scene headless, built by the composition root as a launch builds it. The store
// belongs to the engine and outlives scenes, so a test can launch the game more than once.

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "game/flow/GameController.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuHandler.h"
#include "support/TestSupport.h"

namespace pb::test {

class RunRig {
  public:
    using Adjust = std::function<void(GameBindings&)>;

    /// A headless engine without drawing, at the designers' screen shape.
    static EngineOptions Options() {
        EngineOptions o;
        o.width = 960;
        o.height = 640;
        o.seed = 5;
        o.noRender = true;
        return o;
    }

    /// `engine` holds the store; it must have the game's components registered.
    explicit RunRig(HeadlessEngine& engine) : eng(engine) {}
    ~RunRig() { Close(); }

    /// Builds the scene as a launch does (a new app run: the interstitial cadence starts
    /// over); `adjust` may change the records before anything is built from them.
    void Launch(Adjust adjust = {}) {
        GameController::ResetInterstitialCount();
        scene = std::make_unique<Scene>(*eng);
        root = std::make_unique<CompositionRoot>(*eng, *scene);
        if (adjust) adjust(root->bindings());
        root->Initialize();
    }
    /// Ends the scene: dispose hooks, then the objects.
    void Close() {
        root.reset();
        scene.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(*scene, root.get());
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    /// The primary pointer goes down (or up) in the next frame, at the screen's centre.
    void Press() { eng->input().Press(eng->input().screenCentre()); }
    void Release() { eng->input().Release(); }
    void Key(const char* name) { eng->input().KeyDown(*Input::KeyFromName(name)); }

    GameBindings& b() { return root->bindings(); }
    GameController& controller() { return b().gameController.Get(); }
    MenuHandler& menu() { return b().menuHandler.Get(); }
    Ball& ball() { return b().ball.Get(); }
    PunchCursor& cursor() { return b().punchCursor.Get(); }
    LevelsManager& levels() { return b().levelsManager.Get(); }
    PrefsCenter prefs() { return PrefsCenter(eng->store()); }

    HeadlessEngine& eng;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<CompositionRoot> root;
};

}  // namespace pb::test
