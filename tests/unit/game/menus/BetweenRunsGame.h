#pragma once
// The whole game, headless, for the menus between runs: a copy of the shipped scene files (so
// a test may change a designer value), a store whose player has passed the tutorial, and
// helpers that open a menu, press its buttons and read what it shows.

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PrefsCenter.h"
#include "game/flow/GameController.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"
#include "support/TestSupport.h"

namespace pb::test {

struct BetweenRunsGame {
    struct Options {
        /// Draw the frames (for screenshots); off runs faster.
        bool render = false;
        int width = 480, height = 270;
        /// The menu settings' giftShowEvery for this run.
        int giftShowEvery = 3;
        /// The scripted frame time.
        float frameSeconds = 1.0f / 60.0f;
        /// The menu settings' linkToLike for this run; empty: the shipped one.
        std::string linkToLike = "";
    };

    explicit BetweenRunsGame(Options options) : options(options) {
        namespace fs = std::filesystem;
        fs::path shipped = PARBOUNCE_DEFAULT_ASSETS;
        fs::copy(shipped / "Scenes", assets.path() / "Scenes", fs::copy_options::recursive);
        fs::create_directory_symlink(shipped / "Resources", assets.path() / "Resources");
        fs::path menuValues = assets.path() / "Scenes" / "MenuSettingsInstaller.json";
        nlohmann::json values = nlohmann::json::parse(std::ifstream(menuValues));
        values["stateGameOver"]["giftShowEvery"] = options.giftShowEvery;
        if (!options.linkToLike.empty()) values["stateGameOver"]["linkToLike"] = options.linkToLike;
        std::ofstream(menuValues) << values.dump(2);

        {
            Engine earlier(MakeOptions());
            PrefsCenter prefs(earlier.store());
            prefs.SetSessions(3);
            prefs.SetIsSoundOn(true);
            prefs.SetIsTutorialPassed(true);
        }
        game = std::make_unique<GameSession>(MakeOptions());
        Frames(2);
    }
    BetweenRunsGame() : BetweenRunsGame(Options{}) {}
    ~BetweenRunsGame() { game.reset(); }

    EngineOptions MakeOptions() const {
        EngineOptions o;
        o.headless = true;
        o.noRender = !options.render;
        o.width = options.width;
        o.height = options.height;
        o.seed = 11;
        o.fixedFrameSeconds = options.frameSeconds;
        o.dataDir = data.str();
        o.assetsDir = assets.str();
        return o;
    }

    GameBindings& b() { return game->root().bindings(); }
    Engine& engine() { return game->engine(); }
    Scene& scene() { return game->scene(); }
    MenuHandler& menu() { return b().menuHandler.Get(); }
    GameController& ctrl() { return b().gameController.Get(); }
    PrefsCenter prefs() { return PrefsCenter(engine().store()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->RunFrame();
    }
    /// A press and release on the live button bound to `handler`; false when none is shown.
    bool Tap(const std::string& handler) { return scene().Service<UiSystem>().TapButton(handler); }

    Options options;
    TempDir assets;
    TempDir data;
    std::unique_ptr<GameSession> game;
};

}  // namespace pb::test
