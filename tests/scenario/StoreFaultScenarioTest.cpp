// The whole game meeting store faults: a disk that fills up in the middle of play, and a data
// folder that cannot be written at all. Play goes on with the player's progress, the player is
// told once, and nothing stored is lost or moved.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "engine/store/Store.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "support/FaultyVfs.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Fault = test::FaultyVfs::Fault;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool NoneSetAside(const fs::path& dir) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("broken") != std::string::npos) return false;
    return true;
}

TEST(StoreFaultScenario, ADiskFillingUpInPlayDoesNotEndTheRunAndTheProgressIsSavedOnceItClears) {
    test::FaultyVfsAsDefault vfs;
    test::TempDir data;
    EngineOptions o;
    o.headless = true;
    o.noRender = true;
    o.width = 960;
    o.height = 640;
    o.seed = 7;
    o.dataDir = data.str();
    // Offline, analytics stay in their connection check and open no file of their own: the
    // errors counted below are the progress file's. (Analytics meeting a full disk stay off
    // for the run; their own tests show it.)
    o.network = std::make_shared<ScriptedNetworkMonitor>(NetworkReachability::NotReachable);
    std::string input = (data.path() / "input.txt").string();
    // The tutorial's hole: pressed at frame 60, held 35 frames.
    std::ofstream(input) << "60 press\n95 release\n";
    o.inputFile = input;
    {
        GameSession game(o);
        Engine& engine = game.engine();
        LogCapture capture(engine.log());
        int holed = 0;
        GameEvent::OnLevelComplete.Add(&holed, [&holed](bool) { ++holed; });
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(game.RunFrame());

        vfs.SetFault(Fault::Full);
        for (int i = 0; i < 240; ++i) ASSERT_TRUE(game.RunFrame()) << "frame " << i;
        EXPECT_EQ(holed, 1);
        PrefsCenter prefs(engine.store());
        EXPECT_TRUE(prefs.IsTutorialPassed());
        EXPECT_EQ(prefs.LvlBestScore(), 2);
        EXPECT_FALSE(engine.store().saving());
        EXPECT_EQ(engine.notices().shownCount(), 1);
        EXPECT_EQ(engine.notices().current(), "Progress cannot be saved: the disk is full");
        // The progress fault is reported once. The games service's file, which the sign-in
        // opens 4 s after start, reports its own.
        int progressErrors = 0;
        for (const LogLine& line : capture.Lines())
            if (line.level == LogLevel::Error && line.text.find("games.sqlite3") == std::string::npos)
                ++progressErrors;
        EXPECT_EQ(progressErrors, 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to (the disk is full"));

        // The disk has room again: a later frame's retry writes what waited, by itself.
        vfs.SetFault(Fault::None);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!engine.store().saving() && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(game.RunFrame());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(engine.store().saving());
        EXPECT_EQ(engine.notices().shownCount(), 1);
        GameEvent::OnLevelComplete.Remove(&holed);
    }
    EXPECT_TRUE(NoneSetAside(data.path()));
    Log log;
    log.SetStderr(false);
    Store store(log, (data.path() / "prefs.sqlite3").string());
    PrefsCenter prefs(store);
    EXPECT_TRUE(prefs.IsTutorialPassed());
    EXPECT_EQ(prefs.LvlBestScore(), 2);
}

// The game itself, run as a player whose data folder is read-only (no cache folder, the store
// write-protected). As root the run drops to the unprivileged user, for whom permissions hold.
TEST(StoreFaultScenario, AReadOnlyDataFolderStartsWithTheStoredProgressAndExitsZeroHeadless) {
    test::TempDir root;
    fs::path data = root.path() / "data";
    fs::path out = root.path() / "out";
    fs::create_directories(data);
    fs::create_directories(out);
    {
        Log log;
        log.SetStderr(false);
        Store store(log, (data / "prefs.sqlite3").string());
        PrefsCenter prefs(store);
        prefs.SetSessions(3);
        prefs.SetIsSoundOn(true);
        prefs.SetIsTutorialPassed(true);
        prefs.SetCoinsCount(77);
        prefs.SetLvlBestScore(9);
        prefs.SelectTheme("desert");
    }
    ASSERT_FALSE(fs::exists(data / "cache"));
    std::string before = ReadAll(data / "prefs.sqlite3");
    fs::permissions(root.path(),
                    fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    fs::permissions(out, fs::perms::all);
    fs::permissions(data / "prefs.sqlite3",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);

    std::string binary = std::string(PARBOUNCE_BINARY_DIR) + "/parbounce";
    std::string trace = (out / "trace.jsonl").string();
    std::string err = (out / "stderr.txt").string();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(97);
        }
        // The check means nothing where the folder can be written after all.
        if (::access(data.c_str(), W_OK) == 0) ::_exit(98);
        int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) ::_exit(99);
        ::dup2(fd, 2);
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "60", "--seed", "3",
                "--data-dir", data.c_str(), "--trace", trace.c_str(), nullptr);
        ::_exit(96);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 97) GTEST_SKIP() << "cannot run as an unprivileged user here";
    ASSERT_NE(WEXITSTATUS(status), 98) << "the data folder is writable for this user";
    std::string log = ReadAll(err);
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;

    EXPECT_EQ(CountOf(log, "cannot be saved to (the data folder is read-only"), 1) << log;
    EXPECT_EQ(CountOf(log, "cannot be saved to"), 1) << log;
    // The stored progress is played: the tutorial was passed, so it does not start again.
    std::string states = ReadAll(trace);
    EXPECT_NE(states.find("\"machine\":\"Menu\""), std::string::npos) << states;
    EXPECT_EQ(states.find("\"state\":\"Tutorial\""), std::string::npos) << states;
    // Nothing was moved or changed.
    EXPECT_TRUE(NoneSetAside(data));
    EXPECT_EQ(ReadAll(data / "prefs.sqlite3"), before);
    EXPECT_FALSE(fs::exists(data / "cache"));
}

}  // namespace
}  // namespace pb
