/*
 * Checks which links Application agrees to open, where it puts its data and cache folders, and
 * what it reports about the build. The link table runs through one Application that is told not to
 * open anything, so accepted links pile up in openedUrls and are compared in order at the end. The
 * folder tests construct an Application on temporary directories and look at the resulting paths
 * and the disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

TEST(Application, OpensOnlyWebLinks) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/like?id=12&x=%20y#top", true},
        {"HTTPS://EXAMPLE.COM/Page", true},
        {"https://play.example.com:8443/store/apps/details?id=com.maker.game", true},
        {"", false},
        {"example.com", false},
        {"/home/player/file.html", false},
        {"relative/page.html", false},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=com.maker.game", false},
        {"ftp://example.com/file", false},
        {"https:example.com", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q=1", false},
        {"https://example.com/a b", false},
        {" https://example.com", false},
        {"https://example.com\n--flag", false},
        {"https://example.com\t", false},
        {"https://example.com/\x7f", false},
        {"https://ex\xC3\xA4mple.com", false},
        {"httpsx://example.com", false},
        {"https://user:pw@example.com/", false},
        {"https://user@example.com", false},
        {"https://bank.example.com@evil.example/login", false},
        {"https://example.com/profile@home", true},
        {"https://example.com/?q=" + std::string(2048 - 23, 'a'), true},
        {"https://example.com/?q=" + std::string(2048 - 22, 'a'), false},
        {"https://example.com/?q=" + std::string(3 << 20, 'a'), false},
    };
    test::TempDir dir;
    Log log;
    log.SetStderr(false);
    Application app(log, dir.str(), /*openLinks=*/false);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Made anew for each link, so the counts below concern this link alone.
        LogCapture capture(log);
        EXPECT_EQ(app.OpenURL(c.url), c.opened);
        // The static check must agree with OpenURL on each link, so that the two cannot drift
        // apart.
        EXPECT_EQ(Application::IsSafeUrl(c.url), c.opened);
        EXPECT_EQ(capture.Count(LogLevel::Error), c.opened ? 0 : 1);
        if (c.opened) {
            expected.push_back(c.url);
        } else {
            // Stops before Lines()[0] is read if nothing was logged.
            ASSERT_EQ(capture.Lines().size(), 1u);
            EXPECT_TRUE(capture.Lines()[0].text.starts_with("OpenURL refused \""));
            // One of the links contains a line break, which must not split the log entry in two.
            EXPECT_EQ(capture.Lines()[0].text.find('\n'), std::string::npos);
            // A huge link is not copied whole into the log.
            EXPECT_LT(capture.Lines()[0].text.size(), 600u);
        }
    }
    // A headless run opens nothing but keeps what it would have opened.
    EXPECT_EQ(app.openedUrls(), expected);
}

TEST(Application, DataAndCacheFoldersFromTheCommandLine) {
    test::TempDir dir;
    Log log;
    // Neither "new" nor "data" exists yet, so the constructor has to create the whole chain.
    fs::path data = dir.path() / "new" / "data";
    // The trailing slash is dropped from the stored path, as the next check shows.
    Application app(log, data.string() + "/", false);
    EXPECT_EQ(app.persistentDataPath(), data.string());
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(app.temporaryCachePath(), (data / "cache").string());
    EXPECT_TRUE(fs::is_directory(app.temporaryCachePath()));
}

TEST(Application, DataFolderDefaultsToThePrefPath) {
    test::TempDir dir;
    const char* old = getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable. After that, old serves only to tell whether it was set at all.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.str().c_str(), 1);
    Log log;
    Application app(log, "", false);
    // The variable is restored before the checks, so a failing one cannot affect later tests. This
    // works because the constructor has already settled the path.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(app.persistentDataPath(), (dir.path() / "Parbounce" / "Parbounce").string());
    EXPECT_TRUE(fs::is_directory(app.persistentDataPath()));
}

TEST(Application, AnUnusableDataFolderIsWarnedAboutAndDoesNotStopTheGame) {
    // The store then plays in memory and says that progress cannot be saved.
    test::TempDir dir;
    // A plain file stands where a parent folder is needed, so creating the folder fails whatever
    // the user's rights. The temporary stream closes at the end of the statement, which leaves the
    // file on disk.
    std::ofstream(dir.path() / "file") << "x";
    Log log;
    log.SetStderr(false);
    LogCapture capture(log);
    std::string data = (dir.path() / "file" / "data").string();
    Application app(log, data, false);
    // The path is still reported as given, even though the folder does not exist.
    EXPECT_EQ(app.persistentDataPath(), data);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the folder " + data + " cannot be created"));
}

TEST(Application, BuildFacts) {
    // regex_match must match the whole string, so a suffix after the three numbers would fail.
    EXPECT_TRUE(
        std::regex_match(std::string(Application::version()), std::regex(R"(\d+\.\d+\.\d+)")));
    EXPECT_EQ(Application::platform(), "Linux");
#ifdef NDEBUG
    // Compiled only where NDEBUG is defined; in other builds the flag goes unchecked.
    EXPECT_FALSE(Application::isDebugBuild());
#endif
}

}  // namespace
}  // namespace pb
