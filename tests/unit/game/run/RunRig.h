/*
 * Builds a playable scene from three included scene files plus menu references and values held as
 * JSON strings, then steps it frame by frame through the engine's hook interface. Launch must come
 * before any tick or accessor, because those dereference objects that exist only afterwards. Close
 * takes the same objects apart, users before the things they use, and the destructor runs it as
 * well. Input calls only change the engine's input, so frames have to be run before the game
 * reacts to them.
 */
#pragma once
// A whole run headless: the game scene built by the composition root, with the menu machine
// over the game's UI files and the game controller built beside it, ticked in the game's
// order (controller, the root's hooks, menu). The store outlives scenes, so a test can launch
// the game twice.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/CompositionRoot.h"
#include "game/core/GameComponents.h"
#include "game/core/GameController.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/MenuStateFactory.h"
#include "support/TestSupport.h"

namespace pb::test {

// Hands itself to RunFrame as the frame hooks. The engine is borrowed and must outlive the rig.
class RunRig : public FrameHooks {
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

    /// Builds the scene; `adjust` may change the records before anything is made of them.
    void Launch(Adjust adjust = {}) {
        // The count belongs to the class, not to a controller, so without this an earlier launch
        // would shift the ad cadence of this one.
        GameController::ResetInterstitialCount();
        // A relaunch goes through Close first, because this assignment destroys the previous scene
        // while the old root and menu are still built on it.
        scene = std::make_unique<Scene>(*eng);
        root = std::make_unique<CompositionRoot>(*eng, *scene);
        GameBindings& b = root->bindings();
        PrefabLoader(*eng, eng->registry())
            .LoadScene(R"({"objects": [
                {"include": "Scenes/Game/Tutorial.json"},
                {"include": "Scenes/Game/MenuAudio.json"},
                {"include": "Scenes/Game/Canvas.json"}]})",
                       "RunRig.json", *scene);
        // Has to stay ahead of the Get calls and of the controller's construction, which is handed
        // b.gameControllerSettings; a later change would come too late for them.
        if (adjust) adjust(b);

        // References are looked up in the loaded scene, so this cannot move above LoadScene.
        SceneRefs refs(*scene, "RunRig.json");
        nlohmann::json refsJson = nlohmann::json::parse(kMenuRefs);
        JsonReader r(refsJson, "RunRig refs");
        auto menuScene = MenuHandler::SceneObjSettings::Read(r.At("menu"), refs);
        auto tapScene = MenuStateTapToStart::SceneSettings::Read(r.At("stateTapToStart"), refs);
        auto tutorialScene = MenuStateTutorial::SceneObjSettings::Read(r.At("stateTutorial"), refs);
        nlohmann::json valuesJson = nlohmann::json::parse(kMenuValues);
        JsonReader v(valuesJson, "RunRig values");
        auto menuSettings = MenuHandler::MenuSettings::Read(v.At("menu"), *eng);
        auto tapSettings = MenuStateTapToStart::Settings::Read(v.At("stateTapToStart"));
        auto timerSettings = MenuStateTimerShow::Settings::Read(v.At("stateTimeShow"), *eng);

        // The states need the handler and the handler needs the state factory, so the states get a
        // lookup that reads the member when used. It must not be resolved before handler is
        // assigned below.
        Lazy<MenuHandler> menu([this]() -> MenuHandler& { return *handler; });
        Lazy<AudioPlayer> player = Lazy<AudioPlayer>::Of(b.audioPlayer.Get());
        Lazy<Ball> ball = Lazy<Ball>::Of(b.ball.Get());
        factory = std::make_unique<MenuStateFactory>(
            MenuStateTapToStart::Factory(menu, tapScene, tapSettings),
            MenuStateStart::Factory(menu),
            MenuStateTimerShow::Factory(timerSettings, player, menu, ball),
            MenuStateShowText::Factory(menu),
            MenuStateTutorial::Factory(tutorialScene, player, menu, ball));
        handler = std::make_shared<MenuHandler>(*scene, menuSettings, menuScene, *factory,
                                                b.asyncProcessor.Get());
        controller = std::make_shared<GameController>(
            *scene, b.gameControllerSettings, b.ball.Get(), b.punchCursor.Get(),
            b.asyncProcessor.Get(), b.cameraCtrl.Get(), b.levelsManager.Get(), b.audioPlayer.Get());
        // Controller and menu refer to each other, so the links are set once both exist and before
        // either is initialized.
        controller->SetMenuHandler(*handler);
        handler->SetGameCtrl(*controller);

        root->Initialize();
        controller->Initialize();
        handler->Initialize();
    }

    /// Ends the scene as the app does: dispose hooks, then the scene.
    void Close() {
        // handler is null when nothing was launched or Close has already run; the resets below do
        // nothing on empty pointers, so closing twice is allowed.
        if (handler) handler->Dispose();
        // The controller was given the menu, the menu the factory, and all of them objects from
        // the root and scene, hence this order.
        controller.reset();
        handler.reset();
        factory.reset();
        root.reset();
        scene.reset();
    }
    ~RunRig() override { Close(); }

    void Tick() override {
        controller->Tick();
        root->Tick();
        handler->Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(*scene, this);
    }
    // Counts 60 frames to the second and rounds to the nearest: 0.33 s gives 19.8, plus 0.5 is
    // 20.3, so 20 frames run, where plain truncation would run 19.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    /// The primary pointer goes down (or up) in the next frame, at the screen's centre.
    void Press() { eng->input().Press(eng->input().screenCentre()); }
    void Release() { eng->input().Release(); }
    // The lookup result is dereferenced unchecked, so the name must be one that Input knows.
    void Key(const char* name) { eng->input().KeyDown(*Input::KeyFromName(name)); }

    GameBindings& b() { return root->bindings(); }
    Ball& ball() { return b().ball.Get(); }
    PunchCursor& cursor() { return b().punchCursor.Get(); }
    LevelsManager& levels() { return b().levelsManager.Get(); }
    // Reads the engine's store and not the scene, so it also works before Launch and after Close.
    PrefsCenter prefs() { return PrefsCenter(eng->store()); }

    HeadlessEngine& eng;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<CompositionRoot> root;
    std::unique_ptr<MenuStateFactory> factory;
    std::shared_ptr<MenuHandler> handler;
    std::shared_ptr<GameController> controller;

  private:
    // The paths must match objects created by the scene files that Launch includes; renaming an
    // object there means changing it here too.
    static constexpr const char* kMenuRefs = R"({
        "menu": {
            "menuAudioSrc": "MenuAudio", "panelInGame": "Canvas/HUD",
            "backGroundFade": "Canvas/Fade", "btnClose": "Canvas/HUD/BtnClose",
            "txtGameState": "Canvas/StateText", "clock": "Canvas/HUD/Clock",
            "indicator": "Canvas/HUD/Clock/Fill", "txtLevelNumb": "Canvas/HUD/Level/Number"
        },
        "stateTapToStart": {
            "panelTapToStart": "Canvas/TapToStart", "txtTapToStart": "Canvas/TapToStart/Text"
        },
        "stateTutorial": { "handGesture": "TutorialHand" }
    })";
    static constexpr const char* kMenuValues = R"({
        "menu": { "click": { "sound": "Sounds/click", "volume": 0.8 } },
        "stateTapToStart": { "animDuration": 1.2, "coeffScaler": 1.12 },
        "stateTimeShow": {
            "clockTick": { "sound": "Sounds/clock_tick", "volume": 0.7 },
            "timeCountDown": 10, "shakeIntensity": 5, "startShake": 0.4
        }
    })";
};

}  // namespace pb::test
