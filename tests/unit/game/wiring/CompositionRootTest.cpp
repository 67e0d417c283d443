/*
 * Tests how the game's objects are wired together at start-up. The first tests exercise Single by
 * itself, which builds its object on first use and injects members afterwards; the later ones
 * build a whole CompositionRoot on a headless engine. Broken installer files are tried on a
 * temporary copy of the scenes, and the construction error must name the file and the field. The
 * last test runs one frame with tracing on and reads the order of the hooks back from the trace
 * file once the engine is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/core/AsyncProcessor.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "game/core/Single.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

// The peer is an owning pointer, so two nodes that point at each other keep each other alive until
// one link is reset.
struct Node {
    int id;
    std::shared_ptr<Node> peer;
};

TEST(Single, OneInstanceWithMembersInjectedAfterConstruction) {
    int built = 0;
    Single<Node> a("A"), b("B");
    // The shared counter shows how often a factory ran, whichever Single it belongs to.
    a.Bind([&] { return std::make_shared<Node>(Node{++built, nullptr}); });
    b.Bind([&] { return std::make_shared<Node>(Node{++built, nullptr}); });
    // A and B refer to each other: only possible through injection.
    a.Inject([&](Node& n) { n.peer = b.Shared(); });
    b.Inject([&](Node& n) { n.peer = a.Shared(); });

    // This one call builds both: A is made, its injection asks for B, and B's injection asks for
    // A, which already exists and is handed back instead of being built again. The counter
    // therefore stops at 2.
    Node& first = a.Get();
    EXPECT_EQ(&first, &a.Get());
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first.peer.get(), &b.Get());
    EXPECT_EQ(b.Get().peer.get(), &first);
    first.peer.reset();  // break the cycle for the leak checker
    b.Get().peer.reset();
}

TEST(Single, ConstructorCycleIsReported) {
    Single<Node> a("A"), b("B");
    // Here each factory needs the other object before its own exists, so neither can finish. The
    // loop must end in a logic_error and not in endless recursion.
    a.Bind([&] { return std::make_shared<Node>(Node{1, b.Shared()}); });
    b.Bind([&] { return std::make_shared<Node>(Node{2, a.Shared()}); });
    EXPECT_THROW(a.Get(), std::logic_error);
    // A Single without a factory reports the same kind of error when it is asked for its object.
    Single<Node> unbound("Unbound");
    EXPECT_THROW(unbound.Get(), std::logic_error);
}

/// An assets folder whose Scenes/ is a copy that a test may break; Resources/ is shared.
struct AssetsCopy {
    test::TempDir dir;
    AssetsCopy() {
        fs::path src = PARBOUNCE_DEFAULT_ASSETS;
        fs::copy(src / "Scenes", dir.path() / "Scenes", fs::copy_options::recursive);
        // A link, so nothing may be written below Resources/ through this copy: it would land in
        // the real assets.
        fs::create_directory_symlink(src / "Resources", dir.path() / "Resources");
    }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on disk before an engine reads it.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir.path() / relative) << text;
    }
};

// Returns the message of the ContentError thrown while the CompositionRoot is constructed, or an
// empty string if it builds. Initialize is not called, so bad content has to be noticed by
// construction alone. Other exceptions are not caught and fail the calling test.
std::string StartupError(const AssetsCopy& assets) {
    // Declared before the engine so that the folder outlives it.
    test::TempDir data;
    EngineOptions o = test::HeadlessOptions(data);
    o.assetsDir = assets.dir.str();
    Engine engine(o);
    // The component types are registered before the root reads any scene content.
    RegisterGameComponents(engine.registry());
    Scene scene(engine);
    try {
        CompositionRoot root(engine, scene);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(CompositionRoot, RoutineHostLivesUnderTheCompositionRootGroup) {
    test::HeadlessEngine eng;
    RegisterGameComponents(eng->registry());
    Scene scene(*eng);
    CompositionRoot root(*eng, scene);
    root.Initialize();
    GameObject* group = scene.Find("CompositionRoot");
    ASSERT_NE(group, nullptr);
    // The routine host is the only child of the group, so the first child must be the holder.
    ASSERT_EQ(group->transform().childCount(), 1);
    GameObject& holder = group->transform().GetChild(0).gameObject();
    EXPECT_NE(holder.GetComponent<AsyncProcessor>(), nullptr);
    // The binding and the scene must refer to one and the same component, not to two of the same
    // type.
    EXPECT_EQ(&root.bindings().asyncProcessor.Get(), holder.GetComponent<AsyncProcessor>());
}

TEST(CompositionRoot, BrokenInstallerFilesStopStartUpNamingFileAndField) {
    // The text replaces the whole file, so each case has a single fault. The third one is cut off
    // in the middle of an object, which has no field to name, and is reported at the root path.
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Scenes/ParbounceSettingsInstaller.json", R"({"bogus": 1})",
         "Scenes/ParbounceSettingsInstaller.json: /bogus: unknown field"},
        {"Scenes/MenuInstaller.json", R"({})", "Scenes/MenuInstaller.json: /settings: missing field"},
        {"Scenes/ParbounceInstaller.json", R"({"settings": )", "Scenes/ParbounceInstaller.json: /: invalid JSON"},
        {"Scenes/Game.json", R"({"objects": [{"name": 3}]})", "Scenes/Game.json: /objects/0/name: expected a string"},
    };
    for (const Case& c : cases) {
        AssetsCopy assets;
        assets.Write(c.file, c.text);
        std::string error = StartupError(assets);
        // Searched for as a part of the message, so text around it does not matter; an empty
        // result from a start-up that worked fails here.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
    }
    // The leaderboard record, broken one field at a time in the shipped file.
    struct Field {
        const char* find;
        const char* replace;
        const char* expected;
    } fields[] = {
        {R"("doOpenDirectly": true)", R"("doOpenDirectly": 1)",
         "Scenes/ParbounceSettingsInstaller.json: /leaderBoard/doOpenDirectly:"},
        {R"("leaderboardIdAndroid": "best_level")", R"("leaderboardIdAndroid": "")",
         "Scenes/ParbounceSettingsInstaller.json: /leaderBoard/leaderboardIdAndroid: must not be empty"},
        {R"("value": 25)", R"("value": -1)",
         "Scenes/ParbounceSettingsInstaller.json: /leaderBoard/achievements/2/value: must be at least 1"},
        {R"("useAchievs": true,)", "",
         "Scenes/ParbounceSettingsInstaller.json: /leaderBoard/useAchievs: missing field"},
    };
    for (const Field& f : fields) {
        AssetsCopy assets;
        // Read anew from a fresh copy in each round, so the changes do not pile up.
        std::ifstream in(assets.dir.path() / "Scenes/ParbounceSettingsInstaller.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(f.find);
        // If the shipped file no longer holds this text, the test stops here instead of starting
        // up with an unbroken file.
        ASSERT_NE(at, std::string::npos) << f.find;
        // Only the first occurrence is changed. The useAchievs entry is removed together with its
        // comma, which keeps the rest valid JSON.
        text.replace(at, std::string(f.find).size(), f.replace);
        assets.Write("Scenes/ParbounceSettingsInstaller.json", text);
        std::string error = StartupError(assets);
        EXPECT_NE(error.find(f.expected), std::string::npos) << f.find << ": " << error;
    }
    {
        AssetsCopy assets;
        // This file may well be refused, but not because the record's name is unknown.
        assets.Write("Scenes/ParbounceSettingsInstaller.json", R"({"leaderBoard": 1})");
        EXPECT_EQ(StartupError(assets).find("/leaderBoard: unknown field"), std::string::npos)
            << "the record is known to the installer";
    }
    AssetsCopy missing;
    // A settings file that is absent must be named in the error just like one with a bad field.
    fs::remove(missing.dir.path() / "Scenes/MenuSettingsInstaller.json");
    EXPECT_NE(StartupError(missing).find("Scenes/MenuSettingsInstaller.json"), std::string::npos);
}

}  // namespace
}  // namespace pb

#include "game/core/ThemeSignals.h"

namespace pb {
namespace {

TEST(CompositionRoot, ThemeSignalsAreSingleObjectsThatDeliverInOrder) {
    test::HeadlessEngine eng;
    RegisterGameComponents(eng->registry());
    Scene scene(*eng);
    CompositionRoot root(*eng, scene);
    GameBindings& b = root.bindings();
    EXPECT_EQ(&b.signalThemeSelect.Get(), &b.signalThemeSelect.Get());

    std::vector<std::string> heard;
    int first = 0, second = 0;
    // The two integers serve only as distinct addresses that tell the listeners apart; their
    // values are never read. The prefixes 1 and 2 make the order of delivery visible.
    b.signalThemeSelect.Get().event().Add(&first, [&](const std::string& n) { heard.push_back("1:" + n); });
    b.signalThemeSelect.Get().event().Add(&second, [&](const std::string& n) { heard.push_back("2:" + n); });
    b.signalThemeSelect.Get().Fire("desert");
    EXPECT_EQ(heard, (std::vector<std::string>{"1:desert", "2:desert"}));

    int bought = 0;
    // One variable is both the address for the listener and the count of calls.
    b.signalThemeBuy.Get().event().Add(&bought, [&] { ++bought; });
    b.signalThemeBuy.Get().Fire();
    EXPECT_EQ(bought, 1);
}

}  // namespace
}  // namespace pb

#include <nlohmann/json.hpp>

namespace pb {
namespace {

// Collects the names of the hook records of one phase in file order. Each line is a JSON document
// of its own. The defaults let records without a kind or phase be passed over, and a file that
// cannot be opened gives an empty list.
std::vector<std::string> HookNames(const fs::path& trace, const std::string& phase) {
    std::vector<std::string> names;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j.value("kind", "") == "hook" && j.value("phase", "") == phase) names.push_back(j["name"]);
    }
    return names;
}

/// `names` in the order of `canonical`, every one of them known, nothing twice.
void ExpectInCanonicalOrder(const std::vector<std::string>& names, const std::vector<std::string>& canonical) {
    // The search goes on just after the last match, so names may be left out but not repeated or
    // swapped. With A, B, C as the canonical order, A and C move the start to 1 and then 3, and a
    // B after that is not found.
    size_t next = 0;
    for (const std::string& n : names) {
        auto it = std::find(canonical.begin() + static_cast<long>(next), canonical.end(), n);
        ASSERT_NE(it, canonical.end()) << n << " is out of order or unknown";
        next = static_cast<size_t>(it - canonical.begin()) + 1;
    }
}

TEST(CompositionRoot, HooksRunInBindingOrderParbounceBeforeMenu) {
    test::TempDir data;
    EngineOptions o = test::HeadlessOptions(data);
    o.traceFile = (data.path() / "trace.jsonl").string();
    {
        // The engine, scene and root live only in this block. Leaving it runs the dispose hooks
        // and lets the engine finish with the trace file before it is read.
        Engine engine(o);
        RegisterGameComponents(engine.registry());
        Scene scene(engine);
        CompositionRoot root(engine, scene);
        root.Initialize();
        engine.RunFrame(scene, &root);
    }
    std::vector<std::string> init = HookNames(data.path() / "trace.jsonl", "initialize");
    // The list holds all the names that may appear, so a missing one goes unnoticed here; the loop
    // after it checks those that must be present.
    ExpectInCanonicalOrder(init, {"CameraRatioMaker", "GameController", "Ball", "PunchCursor", "LevelsManager",
                                  "ThemesController", "CameraCtrl", "MenuHandler", "UIThemesSpawner"});
    // The parts that are always there.
    for (const char* name : {"CameraRatioMaker", "Ball", "PunchCursor", "LevelsManager", "CameraCtrl"})
        EXPECT_NE(std::find(init.begin(), init.end(), name), init.end()) << name;
    ExpectInCanonicalOrder(HookNames(data.path() / "trace.jsonl", "dispose"), {"ThemesController", "MenuHandler"});

    // The first tick starts play: the four machines report under their trace names.
    std::ifstream in(data.path() / "trace.jsonl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared as raw text, so these records rely on the trace writing machine directly before
    // state and without spaces.
    for (const char* record : {R"("machine":"Game","state":"Playing")", R"("machine":"Ball","state":"Start")",
                               R"("machine":"Cursor","state":"Rotate")", R"("machine":"Menu","state":"InGameStart")"})
        EXPECT_NE(text.find(record), std::string::npos) << record;
}

}  // namespace
}  // namespace pb
