/*
 * Checks how assets are found and read by name, against a small asset tree written to a temporary
 * folder for each test. Names given to LoadText, LoadJson and List are relative to Resources and
 * carry no extension, while LoadAssetFile takes a path from the asset root with its extension. The
 * tests separate three outcomes: an absent asset gives an empty result without a log line, a
 * refused name or an unreadable kind of file gives an empty result and an error line, and
 * malformed JSON throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
  protected:
    ResourcesTest() : resources(log, dir.str()) {
        log.SetStderr(false);
        // Written out of order, Hole02 before Hole01, so that a listing in creation order would
        // not pass for a sorted one.
        Write("Resources/Levels/Hole02.json", R"({"name": "Hole02"})");
        Write("Resources/Levels/Hole01.json", R"({"name": "Hole01"})");
        Write("Resources/Levels/Hole10.json", R"({"name": "Hole10"})");
        Write("Resources/Levels/notes.md", "not an asset");
        Write("Resources/Levels/Nested/Deep.json", "{}");
        Write("Resources/Settings/Themes/Desert.txt", "desert text");
        Write("Resources/Settings/Themes/Classic.json", R"({"theme": "classic"})");
        Write("Resources/Broken.json", R"({"unclosed": )");
        Write("Scenes/Game.json", R"({"objects": []})");
        // Lies outside Resources, just where "../secret" would lead, so that the refusal of that
        // name is tested against a file that exists.
        Write("secret.json", R"({"outside": true})");
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::path p = dir.path() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    Log log;
    test::TempDir dir;
    // Declared last because it is built from the log and the folder above.
    Resources resources;
};

TEST_F(ResourcesTest, LoadsTextAndJsonByName) {
    EXPECT_EQ(resources.LoadText("Settings/Themes/Desert"), "desert text");
    EXPECT_EQ(resources.LoadText("Levels/Hole01"), R"({"name": "Hole01"})");
    auto json = resources.LoadJson("Settings/Themes/Classic");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["theme"], "classic");
    EXPECT_EQ(resources.LoadAssetFile("Scenes/Game.json"), R"({"objects": []})");

    LogCapture capture(log);
    EXPECT_FALSE(resources.LoadText("Levels/Hole99"));
    EXPECT_FALSE(resources.LoadJson("Settings/Themes/Desert"));  // only .json is JSON
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);                // absent is the caller's to report
}

TEST_F(ResourcesTest, MalformedJsonNamesTheFile) {
    try {
        resources.LoadJson("Broken");
        // Reached only when the load returns without throwing.
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Resources/Broken.json");
    }
}

TEST_F(ResourcesTest, FoldersListInNameOrder) {
    // notes.md has another extension and Deep.json is in a subfolder, so neither is listed.
    EXPECT_EQ(resources.List("Levels", {".json"}),
              (std::vector<std::string>{"Levels/Hole01", "Levels/Hole02", "Levels/Hole10"}));
    // Takes in .txt and .json alike; the order comes from the names, so Classic precedes Desert
    // although it was written later.
    auto themes = resources.LoadAllText("Settings/Themes");
    ASSERT_EQ(themes.size(), 2u);
    EXPECT_EQ(themes[0].name, "Settings/Themes/Classic");
    EXPECT_EQ(themes[1].name, "Settings/Themes/Desert");
    EXPECT_EQ(themes[1].text, "desert text");
    EXPECT_TRUE(resources.List("NoSuchFolder", {".json"}).empty());
}

TEST_F(ResourcesTest, UnsafeNamesAreRefusedWithAnErrorLine) {
    const char* names[] = {
        "",
        "/etc/passwd",
        "../secret",
        "Levels/../../secret",
        "Levels/..",
        "./Levels/Hole01",
        "Levels//Hole01",
        "Levels/Hole01/",
        "Levels\\Hole01",
        "..\\secret",
        "C:/Windows/win",
        "Levels/./Hole01",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the count below starts from zero every time.
        LogCapture capture(log);
        EXPECT_FALSE(resources.LoadText(name));
        EXPECT_FALSE(resources.FindFile(name, {".json", ""}));
        EXPECT_TRUE(resources.List(name, {".json"}).empty());
        EXPECT_FALSE(resources.LoadAssetFile(name));
        // One line from each of the four calls above: every way in checks the name for itself.
        EXPECT_EQ(capture.Count(LogLevel::Error), 4);
        EXPECT_TRUE(
            capture.Contains(LogLevel::Error, "resource name refused: \"" + std::string(name)));
    }
    // A name with a NUL would be cut short by the file system.
    EXPECT_FALSE(resources.LoadText(std::string_view("Levels/Hole01\0x", 15)));
    // Names that only look odd are fine.
    EXPECT_TRUE(resources.LoadText("Levels/Hole01"));
    // Two dots are refused only as a whole path part; here they merely begin a file name.
    EXPECT_FALSE(resources.LoadText("Levels/..Hole01"));  // allowed, just absent
}

TEST_F(ResourcesTest, FilesAreReadOnlyWhenRegularAndWithinTheirCap) {
    Write("Scenes/Small.json", std::string(1000, ' '));
    std::string error;
    std::string small = (dir.path() / "Scenes/Small.json").string();
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999.
    EXPECT_TRUE(Resources::ReadFile(small, &error, 1000));
    EXPECT_FALSE(Resources::ReadFile(small, &error, 999));
    EXPECT_EQ(error, small + ": larger than 999 bytes, the most that is read");
    // A device behind an asset's name reads nothing, instead of without end.
    fs::create_symlink("/dev/zero", dir.path() / "Scenes/Zero.json");
    fs::create_directories(dir.path() / "Scenes/Folder.json");
    LogCapture capture(log);
    EXPECT_FALSE(resources.LoadAssetFile("Scenes/Zero.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scenes/Zero.json: not a regular file"));
    EXPECT_FALSE(resources.LoadAssetFile("Scenes/Folder.json"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scenes/Folder.json: not a regular file"));
    // A missing file is left to the caller to report.
    EXPECT_FALSE(resources.LoadAssetFile("Scenes/None.json"));
    // The two lines are those of the device and the folder; the missing file added none.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace pb
