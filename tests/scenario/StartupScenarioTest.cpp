// The game's start-up reads its content files through the documents the engine prefetches on
// its workers: every one of them once, none left unused, and a broken file stops or is left
// out of the start with the error a plain read of it gives. A run that asks nothing of the web
// does not load the web library.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The error a plain parse of `text` as `file` gives.
std::string ParseError(const std::string& text, const std::string& file) {
    try {
        JsonReader::Parse(text, file);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

EngineOptions Quiet(const test::TempDir& data) {
    EngineOptions o = test::HeadlessOptions(data, 640, 360);
    o.noRender = true;
    return o;
}

TEST(StartupScenario, EveryStartupDocumentIsPrefetchedAndTakenOnce) {
    std::size_t files = 0;
    for (const std::string& folder : CompositionRoot::StartupFolders())
        for (const auto& e : fs::directory_iterator(fs::path(PARBOUNCE_DEFAULT_ASSETS) / folder))
            if (e.path().extension() == ".json") ++files;
    ASSERT_GT(files, 60u);

    test::TempDir data;
    GameSession game(Quiet(data));
    Resources::PrefetchCounts counts = game.engine().resources().prefetchCounts();
    EXPECT_EQ(counts.posted, files);
    EXPECT_EQ(counts.taken, files) << "every file of the folders is read by the start-up";
    EXPECT_EQ(counts.dropped, 0u);
    EXPECT_FALSE(game.engine().resources().HasPrefetched(CompositionRoot::kSceneFile));
    ASSERT_TRUE(game.RunFrame());
}

TEST(StartupScenario, ARunThatAsksNothingOfTheWebNeverLoadsLibcurl) {
    auto inProcess = [] {
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}) {
            if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(handle);
                return true;
            }
        }
        return false;
    };
    ASSERT_FALSE(inProcess()) << "the test program itself links libcurl";
    test::TempDir data;
    GameSession game(Quiet(data));
    // Past the network check and the start-of-app reports (about 5 s in).
    for (int frame = 0; frame < 7 * 60; ++frame) ASSERT_TRUE(game.RunFrame());
    EXPECT_FALSE(inProcess());
}

class BrokenContent : public ::testing::Test {
  protected:
    BrokenContent() {
        fs::copy(PARBOUNCE_DEFAULT_ASSETS, assets.path(), fs::copy_options::recursive);
    }
    /// Cuts the file short, as a write that stopped half way leaves it; its plain parse error.
    std::string Break(const std::string& file) {
        fs::path path = assets.path() / file;
        std::string text = ReadAll(path);
        text.resize(text.size() / 2);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return ParseError(text, file);
    }
    EngineOptions Options() {
        EngineOptions o = Quiet(data);
        o.assetsDir = assets.str();
        o.logFile = (data.path() / "log.txt").string();
        return o;
    }

    test::TempDir assets;
    test::TempDir data;
};

TEST_F(BrokenContent, ABrokenPartOfTheSceneStopsTheStartNamingTheFile) {
    for (const char* file : {"Scenes/Game/Hud.json", "Scenes/MenuInstaller.json"}) {
        SCOPED_TRACE(file);
        std::string expected = Break(file);
        ASSERT_NE(expected, "(no error)");
        try {
            GameSession game(Options());
            ADD_FAILURE() << "started";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(std::string(e.what()), expected);
        }
        fs::copy_file(fs::path(PARBOUNCE_DEFAULT_ASSETS) / file, assets.path() / file,
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(BrokenContent, ABrokenLevelIsLeftOutWithItsErrorAndTheRestPlay) {
    std::string expected = Break("Resources/Levels/Hole07.json");
    ASSERT_NE(expected, "(no error)");
    {
        GameSession game(Options());
        ASSERT_TRUE(game.RunFrame());
        EXPECT_EQ(game.engine().resources().prefetchCounts().dropped, 0u);
    }
    std::string log = ReadAll(data.path() / "log.txt");
    EXPECT_NE(log.find("Level template Levels/Hole07 cannot be built: " + expected),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace pb
