/*
 * Sets up the menu in two stages, so that a test can change the records in between. The
 * constructor loads the scene, resolves the records' paths against it and keeps the results as
 * members; Build then joins them into a state factory and a handler. From there each Frame runs
 * the engine with the fixture itself as the frame hooks, which is how the handler gets its Tick.
 * The states reach the handler, the audio player and the ball through Lazy lookups, so these
 * objects must stay alive as long as the handler does.
 */
#pragma once
// The menu machine over the game's own UI files (Canvas, tutorial hand, menu audio) with the
// records the installers read, in a headless engine with a fixed frame time. Objects the menu needs
// from other parts (camera, routine host) are made here; the game controller and the ball are given
// by the test when a state needs them.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"
#include "engine/events/HubResetList.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/core/ThemeSignals.h"
#include "game/menus/MenuComponents.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/MenuStateFactory.h"
#include "game/services/AdsCtrl.h"
#include "game/wiring/GameComponents.h"
#include "support/TestSupport.h"

namespace pb::test {

// Build's lookups capture `this`, so the fixture has to stay at one address while its handler is
// in use.
struct MenuFixture : FrameHooks {
    /// The records as the menu installer files give them, with round test values.
    static constexpr const char* kSceneRefs = R"({
        "menu": {
            "menuAudioSrc": "MenuAudio", "panelInGame": "Canvas/HUD",
            "backGroundFade": "Canvas/Fade", "btnClose": "Canvas/HUD/BtnClose",
            "txtGameState": "Canvas/StateText", "clock": "Canvas/HUD/Clock",
            "indicator": "Canvas/HUD/Clock/Fill", "txtLevelNumb": "Canvas/HUD/Level/Number"
        },
        "stateTapToStart": {
            "panelTapToStart": "Canvas/TapToStart", "txtTapToStart": "Canvas/TapToStart/Text"
        },
        "stateTutorial": { "handGesture": "TutorialHand" },
        "stateGameOver": {
            "panelGameOver": "Canvas/GameOver", "btnGift": "Canvas/GameOver/Card/BtnGift",
            "btnRewVideo": "Canvas/GameOver/Card/BtnRewVideo",
            "btnResetAchievs": "Canvas/GameOver/BtnResetAchievs",
            "btnThemes": "Canvas/GameOver/Buttons/BtnThemes",
            "txtBestLvlNumb": "Canvas/GameOver/Card/Best/Number",
            "txtLvlAchieve": "Canvas/GameOver/Card/Level",
            "txtCoinsQTY": "Canvas/GameOver/Card/Coins/Number",
            "iconSound": "Canvas/GameOver/Buttons/BtnSound",
            "signNewTheme": "Canvas/GameOver/Buttons/BtnThemes/SignNewTheme"
        },
        "stateRateUs": { "panelRateUs": "Canvas/RateUs" },
        "stateGift": {
            "panelGift": "Canvas/Gift", "gift": "Canvas/Gift/Box", "circleGift": "Canvas/Gift/Circle"
        },
        "stateEarnCoins": {
            "txtEarnedCoins": "Canvas/EarnCoins/Card/Number", "panelCoinsEarned": "Canvas/EarnCoins"
        },
        "stateRevive4Video": { "panelReviveVideo": "Canvas/Revive" },
        "stateThemes": {
            "panelThemes": "Canvas/ThemeShop", "txtCoinsQTY": "Canvas/ThemeShop/Coins/Count"
        }
    })";
    // The constructor passes each group to one Read call under the same key, so a renamed key must
    // change in both places. The clock values matter to tests that count frames: 52 frames of
    // 0.125 s use 6.5 of the 10 seconds, which leaves 0.35 of the clock, just under startShake at
    // 0.41.
    static constexpr const char* kSettings = R"({
        "menu": { "click": { "sound": "Sounds/click", "volume": 0.8 } },
        "stateTapToStart": { "animDuration": 1.2, "coeffScaler": 1.12 },
        "stateTimeShow": {
            "clockTick": { "sound": "Sounds/clock_tick", "volume": 0.7 },
            "timeCountDown": 10, "shakeIntensity": 5, "startShake": 0.41
        },
        "stateGameOver": {
            "clipCameraShot": { "sound": "Sounds/camera_shutter", "volume": 1 },
            "soundOn": "Textures/btn_sound_on", "soundOff": "Textures/btn_sound_off",
            "giftShowEvery": 3, "linkToLike": "https://example.com/parbounce",
            "useBtnResetAchiev": true
        },
        "stateGift": {
            "coinsGet": { "sound": "Sounds/coins_reward", "volume": 1 },
            "minCoins": 10, "maxCoins": 20
        },
        "stateEarnCoins": { "getCoins": { "sound": "Sounds/collect", "volume": 1 } },
        "share": {
            "reachLevel": "R", "hashTagGame": "H", "question": "Q",
            "urlAndroid": "https://example.com/android", "urlIOS": "https://example.com/ios"
        }
    })";

    // Static because it runs while `eng`, the first member, is still being initialised. The fixed
    // seed makes the engine's random choices repeat from run to run. Drawing is not switched off
    // here, as the panel layout test captures screenshots through this engine.
    static EngineOptions Options(float dt, int width, int height) {
        EngineOptions o;
        o.width = width;
        o.height = height;
        o.fixedFrameSeconds = dt;
        o.seed = 77;
        return o;
    }

    /// `dt`: the scripted frame time (0.125 keeps sums of seconds exact).
    explicit MenuFixture(float dt = 0.125f, int width = 1280, int height = 720,
                         const std::string& extraObjects = "")
        : eng(Options(dt, width, height)) {
        // The loader below is handed this registry, so the game's component types must be in it
        // before LoadScene meets names such as AsyncProcessor.
        RegisterGameComponents(eng->registry());
        scene = std::make_unique<Scene>(*eng);
        // The event hubs are entered in this scene's own reset list before its objects load and
        // before Build creates a handler.
        HubResetList& resets = scene->Service<HubResetList>();
        GameEvent::RegisterReset(resets);
        RegisterMenuHubs(resets, eng->trace());
        AdsCtrl::RegisterReset(resets);
        // `extraObjects` is pasted straight after the last include, inside the same array, so it
        // must bring its own leading comma, as in , {"name": "Extra"}. When it is empty the array
        // simply closes.
        std::string text = R"({"objects": [
            {"name": "Main Camera", "position": [4, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5.5}]},
            {"name": "Async", "components": [{"type": "AsyncProcessor"}]},
            {"include": "Scenes/Game/Tutorial.json"},
            {"include": "Scenes/Game/MenuAudio.json"},
            {"include": "Scenes/Game/Canvas.json"})" +
                           extraObjects + "]}";
        // Must come before the records are read: SceneRefs looks up their paths among the objects
        // loaded here.
        PrefabLoader(*eng, eng->registry()).LoadScene(text, "MenuFixture.json", *scene);
        async = scene->Find("Async")->GetComponent<AsyncProcessor>();

        SceneRefs refs(*scene, "MenuFixture.json");
        nlohmann::json sceneRefs = nlohmann::json::parse(kSceneRefs);
        JsonReader r(sceneRefs, "MenuFixture refs");
        // The results are kept in members rather than handed on at once, because the factories are
        // made only in Build and take whatever the members hold by then.
        menuScene = MenuHandler::SceneObjSettings::Read(r.At("menu"), refs);
        tapScene = MenuStateTapToStart::SceneSettings::Read(r.At("stateTapToStart"), refs);
        tutorialScene = MenuStateTutorial::SceneObjSettings::Read(r.At("stateTutorial"), refs);
        themesScene = MenuStateTheme::SceneObjSettings::Read(r.At("stateThemes"), refs);
        nlohmann::json settings = nlohmann::json::parse(kSettings);
        JsonReader v(settings, "MenuFixture settings");
        // Records that name sounds or textures are read with the engine as well; the tap-to-start
        // and share records hold just numbers and text and need only the reader.
        menuSettings = MenuHandler::MenuSettings::Read(v.At("menu"), *eng);
        tapSettings = MenuStateTapToStart::Settings::Read(v.At("stateTapToStart"));
        timerSettings = MenuStateTimerShow::Settings::Read(v.At("stateTimeShow"), *eng);
        gameOverScene = MenuStateGameOver::SceneObjSettings::Read(r.At("stateGameOver"), refs);
        rateUsScene = MenuStateRateUs::SceneObjSettings::Read(r.At("stateRateUs"), refs);
        giftScene = MenuStateGift::SceneObjSettings::Read(r.At("stateGift"), refs);
        earnCoinsScene = MenuStateEarnCoins::SceneObjSettings::Read(r.At("stateEarnCoins"), refs);
        reviveScene =
            MenuStateReviveForVideo::SceneObjSettings::Read(r.At("stateRevive4Video"), refs);
        gameOverSettings = MenuStateGameOver::Settings::Read(v.At("stateGameOver"), *eng);
        giftSettings = MenuStateGift::Settings::Read(v.At("stateGift"), *eng);
        earnCoinsSettings = MenuStateEarnCoins::Settings::Read(v.At("stateEarnCoins"), *eng);
        share = ShareSettings::Settings::Read(v.At("share"));
        // Works on the same engine store as prefs(), so the sound setting a test writes there and
        // the one the player looks up are the same entry.
        auPlayer = std::make_unique<AudioPlayer>(PrefsCenter(eng->store()), eng->log());
    }

    // The handler goes first, while the scene objects it was given still exist. The scene follows
    // explicitly, ahead of the factory, the audio player and the records, which would otherwise be
    // destroyed before it because they are declared later. The engine, declared first, goes last.
    ~MenuFixture() override {
        handler.reset();
        scene.reset();
    }

    /// Builds the factory and the handler (after the test adjusted the records) and runs the
    /// handler's Initialize. `ball` and `gameCtrl` may stay null for states that need neither.
    MenuHandler& Build(Ball* ball = nullptr, LevelScoreSource* gameCtrl = nullptr) {
        // The handler needs the factory and the states need the handler, so neither can be
        // complete first. This lookup breaks the circle: it reads `handler` when a state asks for
        // it, not now, while the pointer is still null.
        auto menu = Lazy<MenuHandler>([this]() -> MenuHandler& { return *handler; });
        auto player = Lazy<AudioPlayer>::Of(*auPlayer);
        // The pointer is captured by value and checked only on use, so a test without a ball can
        // build every factory and fails with this message only if a state really asks for one. A
        // ball that is given must outlive the handler.
        auto theBall = Lazy<Ball>([ball]() -> Ball& {
            if (!ball) throw std::logic_error("this test gave no ball");
            return *ball;
        });
        // Works like the ball above: a missing score source is reported when a state first needs
        // it, not during Build.
        auto theGameCtrl = Lazy<LevelScoreSource>([gameCtrl]() -> LevelScoreSource& {
            if (!gameCtrl) throw std::logic_error("this test gave no game controller");
            return *gameCtrl;
        });
        auto host = Lazy<AsyncProcessor>::Of(*async);
        // Each state factory takes the scene and settings records as they stand now; a test that
        // wants other values changes the members before calling Build.
        factory = std::make_unique<MenuStateFactory>(
            MenuStateTapToStart::Factory(menu, tapScene, tapSettings),
            MenuStateStart::Factory(menu),
            MenuStateTimerShow::Factory(timerSettings, player, menu, theBall),
            MenuStateShowText::Factory(menu),
            MenuStateTutorial::Factory(tutorialScene, player, menu, theBall),
            MenuStateGameOver::Factory(gameOverSettings, gameOverScene, menu, player, host,
                                       theGameCtrl, share),
            MenuStateRateUs::Factory(rateUsSettings, rateUsScene, menu),
            MenuStateGift::Factory(giftSettings, giftScene, player, menu),
            MenuStateEarnCoins::Factory(earnCoinsSettings, earnCoinsScene, player, menu),
            MenuStateReviveForVideo::Factory(reviveScene, menu),
            MenuStateTheme::Factory(themesScene, player, Lazy<SignalThemeBuy>::Of(signalThemeBuy),
                                    menu));

        // The factory is passed by reference and stays owned by the fixture, so it has to be made
        // before the handler and kept for as long as the handler runs.
        handler = std::make_shared<MenuHandler>(*scene, menuSettings, menuScene, *factory, *async);
        // Done ahead of Initialize so that the handler already has its game controller when it
        // starts; without one this step is skipped.
        if (gameCtrl) handler->SetGameCtrl(*gameCtrl);
        handler->Initialize();
        return *handler;
    }

    // The check lets a test run frames before Build, when there is no handler to tick.
    void Tick() override {
        if (handler) handler->Tick();
    }
    // Passing `this` as the hooks is what connects the engine's frame to Tick above.
    void Frame() { eng->RunFrame(*scene, this); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    Engine& engine() { return *eng; }
    PrefsCenter prefs() { return PrefsCenter(eng->store()); }

    // Declared before everything built from it: members are created in this order and destroyed in
    // reverse, so the engine outlasts the scene and the audio player.
    HeadlessEngine eng;
    std::unique_ptr<Scene> scene;
    // Borrowed from the scene, which owns the component; it must not be used once the scene is
    // gone.
    AsyncProcessor* async = nullptr;
    MenuHandler::SceneObjSettings menuScene;
    MenuStateTapToStart::SceneSettings tapScene;
    MenuStateTutorial::SceneObjSettings tutorialScene;
    MenuStateTheme::SceneObjSettings themesScene;
    // The theme state's factory is pointed at this very object, so a test can work with the same
    // signal the state uses.
    SignalThemeBuy signalThemeBuy;
    MenuHandler::MenuSettings menuSettings;
    MenuStateTapToStart::Settings tapSettings;
    MenuStateTimerShow::Settings timerSettings;
    MenuStateGameOver::SceneObjSettings gameOverScene;
    // The one settings record that is not read from kSettings; its link is given here and a test
    // may replace it before Build.
    MenuStateRateUs::Settings rateUsSettings{"https://example.com/store/parbounce"};
    MenuStateRateUs::SceneObjSettings rateUsScene;
    MenuStateGift::SceneObjSettings giftScene;
    MenuStateEarnCoins::SceneObjSettings earnCoinsScene;
    MenuStateReviveForVideo::SceneObjSettings reviveScene;
    MenuStateGameOver::Settings gameOverSettings;
    MenuStateGift::Settings giftSettings;
    MenuStateEarnCoins::Settings earnCoinsSettings;
    ShareSettings::Settings share;
    std::unique_ptr<AudioPlayer> auPlayer;
    std::unique_ptr<MenuStateFactory> factory;
    // Null until Build has run; Build returns a reference to this object, which the fixture keeps
    // alive.
    std::shared_ptr<MenuHandler> handler;
};

}  // namespace pb::test
