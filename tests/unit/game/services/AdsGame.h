#pragma once
// The whole game, headless, for the ad and promotion tests: a copy of the shipped scene files
// whose ad wrapper settings a test may change, a player past the tutorial, and (optionally) a
// scripted ad network and share plug-ins put in before the wrapper's first frame.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "engine/platform/AdNetworkProvider.h"
#include "engine/platform/ScriptedAdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PrefsCenter.h"
#include "game/flow/GameController.h"
#include "game/menus/MenuHandler.h"
#include "game/services/GoogleMobileAdsDemoScriptNew.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"
#include "support/TestSupport.h"

namespace pb::test {

struct AdsGame {
    struct Options {
        bool render = false;
        int width = 480, height = 270;
        /// Put a ScriptedAdNetwork in (else the platform's: the house ads).
        bool scripted = true;
        /// Changes to the ad wrapper's record in Scenes/Game/Ads.json.
        nlohmann::json wrapper = nlohmann::json::object();
        /// Changes to the house-ad records (HouseAds/HouseAds.json), copied when not empty.
        nlohmann::json houseAds = nlohmann::json::object();
        int coins = 0;
        /// A scripted input file's text (empty: none).
        std::string input;
    };

    explicit AdsGame(Options o) : options(std::move(o)) {
        namespace fs = std::filesystem;
        fs::path shipped = PARBOUNCE_DEFAULT_ASSETS;
        fs::copy(shipped / "Scenes", assets.path() / "Scenes", fs::copy_options::recursive);
        if (options.houseAds.empty()) {
            fs::create_directory_symlink(shipped / "Resources", assets.path() / "Resources");
        } else {
            // Every folder linked but HouseAds, whose records are rewritten.
            fs::create_directory(assets.path() / "Resources");
            for (const auto& entry : fs::directory_iterator(shipped / "Resources"))
                if (entry.path().filename() != "HouseAds")
                    fs::create_directory_symlink(
                        entry.path(), assets.path() / "Resources" / entry.path().filename());
            fs::path ads = assets.path() / "Resources" / "HouseAds";
            fs::copy(shipped / "Resources" / "HouseAds", ads, fs::copy_options::recursive);
            nlohmann::json records = nlohmann::json::parse(std::ifstream(ads / "HouseAds.json"));
            records.merge_patch(options.houseAds);
            std::ofstream(ads / "HouseAds.json") << records.dump(2);
        }
        fs::path adsFile = assets.path() / "Scenes" / "Game" / "Ads.json";
        nlohmann::json ads = nlohmann::json::parse(std::ifstream(adsFile));
        for (auto& c : ads["components"])
            if (c["type"] == "GoogleMobileAdsDemoScriptNew") c.merge_patch(options.wrapper);
        std::ofstream(adsFile) << ads.dump(2);
        {
            Engine earlier(MakeOptions());
            PrefsCenter prefs(earlier.store());
            prefs.SetSessions(3);
            prefs.SetIsSoundOn(true);
            prefs.SetIsTutorialPassed(true);
            prefs.SetCoinsCount(options.coins);
        }
        GameController::ResetInterstitialCount();
        game = std::make_unique<GameSession>(MakeOptions());
        if (options.scripted) {
            network = std::make_shared<ScriptedAdNetwork>();
            scene().Service<AdNetworkProvider>().Set(network);
        }
    }
    AdsGame() : AdsGame(Options{}) {}
    ~AdsGame() { game.reset(); }

    EngineOptions MakeOptions() const {
        EngineOptions o;
        o.headless = true;
        o.noRender = !options.render;
        o.width = options.width;
        o.height = options.height;
        o.seed = 11;
        o.dataDir = data.str();
        o.assetsDir = assets.str();
        if (!options.input.empty()) {
            std::string path = (data.path() / "input.txt").string();
            std::ofstream(path) << options.input;
            o.inputFile = path;
        }
        return o;
    }

    GameBindings& b() { return game->root().bindings(); }
    Engine& engine() { return game->engine(); }
    Scene& scene() { return game->scene(); }
    MenuHandler& menu() { return b().menuHandler.Get(); }
    GameController& ctrl() { return b().gameController.Get(); }
    PrefsCenter prefs() { return PrefsCenter(engine().store()); }
    std::shared_ptr<GoogleMobileAdsDemoScriptNew> wrapper() {
        return GoogleMobileAdsDemoScriptNew::Instance(scene());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->RunFrame();
    }
    /// Runs frames until `done` holds or `limit` frames have passed; returns whether it held.
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            game->RunFrame();
        }
        return done();
    }
    bool Tap(const std::string& handler) { return scene().Service<UiSystem>().TapButton(handler); }
    float timeScale() { return engine().time().timeScale(); }

    Options options;
    TempDir assets;
    TempDir data;
    std::unique_ptr<GameSession> game;
    std::shared_ptr<ScriptedAdNetwork> network;
};

}  // namespace pb::test
