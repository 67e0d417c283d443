#pragma once
// The whole game scene over the shipped assets (or over a copy whose theme records a test
// chooses), built by the composition root in a headless engine, with the log captured from
// the start. A data folder may be shared by several games, as the app shares it between runs.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "game/core/PrefsCenter.h"
#include "support/TestSupport.h"

namespace pb::test {

/// An assets folder like the shipped one, except for Resources/Settings/Themes, which starts
/// empty: the test copies shipped records into it or writes its own.
class ThemeAssets {
  public:
    ThemeAssets() {
        namespace fs = std::filesystem;
        const fs::path shipped = PARBOUNCE_DEFAULT_ASSETS;
        fs::create_directory_symlink(shipped / "Scenes", dir_.path() / "Scenes");
        LinkAllBut(shipped / "Resources", dir_.path() / "Resources", "Settings");
        LinkAllBut(shipped / "Resources" / "Settings", dir_.path() / "Resources" / "Settings",
                   "Themes");
        fs::create_directories(Themes());
    }
    /// All six shipped records.
    static std::unique_ptr<ThemeAssets> WithShipped() {
        auto assets = std::make_unique<ThemeAssets>();
        for (const char* name : {"Normal", "Desert", "Winter", "Space", "Maya", "Harbor"})
            assets->CopyShipped(name);
        return assets;
    }

    void CopyShipped(const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(PARBOUNCE_DEFAULT_ASSETS) / "Resources" /
                                       "Settings" / "Themes" / (name + ".json"),
                                   Themes() / (name + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& fileName, const std::string& text) const {
        std::ofstream(Themes() / fileName) << text;
    }
    void Remove(const std::string& name) const {
        std::filesystem::remove(Themes() / (name + ".json"));
    }
    std::filesystem::path Themes() const {
        return dir_.path() / "Resources" / "Settings" / "Themes";
    }
    std::string str() const { return dir_.str(); }

  private:
    static void LinkAllBut(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::string& except) {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            if (entry.path().filename() == except) continue;
            std::filesystem::create_directory_symlink(entry.path(), to / entry.path().filename());
        }
    }

    TempDir dir_;
};

struct ThemeGame : FrameHooks {
    using Prepare = std::function<void(PrefsCenter)>;

    /// `assetsDir` empty: the shipped assets. `prepare` writes the store before the scene is
    /// built (what earlier runs left).
    explicit ThemeGame(const std::string& dataDir, const std::string& assetsDir = "",
                       Prepare prepare = {}, int width = 1280, int height = 720) {
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.dataDir = dataDir;
        o.seed = 99;
        if (!assetsDir.empty()) o.assetsDir = assetsDir;
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
        log = std::make_unique<LogCapture>(engine->log());
        RegisterGameComponents(engine->registry());
        if (prepare) prepare(prefs());
        scene = std::make_unique<Scene>(*engine);
        root = std::make_unique<CompositionRoot>(*engine, *scene);
        root->Initialize();
    }
    ~ThemeGame() override {
        root.reset();
        scene.reset();
    }

    void Tick() override { root->Tick(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(*scene, this);
    }

    GameBindings& b() { return root->bindings(); }
    ThemesController& themes() { return b().themesController.Get(); }
    PrefsCenter prefs() { return PrefsCenter(engine->store()); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<CompositionRoot> root;
};

}  // namespace pb::test
