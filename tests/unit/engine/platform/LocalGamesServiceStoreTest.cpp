// The local games service over a real file in a temporary folder: what its worker does with the
// file at shutdown and when the file is damaged or held by another program.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/GamesStore.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/platform/Log.h"
#include "support/DbLock.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The tests build their service or store as a local, so it is gone before the folder and the log
// are. The path needs dir to be declared before it.
struct GamesWorker : ::testing::Test {
    Log log;
    test::TempDir dir;
    std::string path = (dir.path() / "games.sqlite3").string();
    GamesWorker() { log.SetStderr(false); }

    /// Waits until the worker has run every task queued so far, without delivering answers.
    static void WaitForWorker(LocalGamesService& games) {
        // Atomic because the worker sets it while this thread polls it.
        std::atomic<bool> reached{false};
        games.UseStore([&](GamesStore&) { reached = true; });
        // Gives up after about ten seconds, so a stuck worker fails the test and does not hang it.
        for (int i = 0; i < 1000 && !reached; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(reached);
    }
};

TEST_F(GamesWorker, WhatIsQueuedAtShutdownIsWrittenAndItsAnswersAreDropped) {
    // Declared outside the scope of the service, so the callbacks still refer to a live counter
    // while the service shuts down.
    int answered = 0;
    {
        LocalGamesService games(log, path, "ann");
        games.Authenticate([&](bool) { ++answered; });
        // Fifty different values, because equal ones by the same player would share a row and hide
        // lost writes.
        for (int i = 1; i <= 50; ++i) games.ReportScore(i, "best", [&](bool) { ++answered; });
        games.ReportProgress("level_5", 100, [&](bool) { ++answered; });
        games.ReportProgress("level_10", 40, nullptr);
        games.LoadScores("best", [&](std::vector<GamesScore>) { ++answered; });
        // Gone without a pump, as a game that quits at once.
    }
    EXPECT_EQ(answered, 0) << "the callers may be gone at exit";
    GamesStore store(log, path);
    auto scores = store.Scores("best");
    ASSERT_EQ(scores.size(), 50u);
    EXPECT_EQ(scores.front().value, 50);
    auto progress = store.AllProgress("ann");
    ASSERT_EQ(progress.size(), 2u);
    // The rows do not follow the order of reporting: as text, "level_10" sorts before "level_5".
    EXPECT_EQ(progress[0].id, "level_10");
    EXPECT_DOUBLE_EQ(progress[0].percent, 40);
    EXPECT_NE(progress[1].unlockedAt, 0);
}

TEST_F(GamesWorker, ShutdownOverAFileAnotherProgramHoldsIsBoundedAndKeepsItsScores) {
    {
        GamesStore store(log, path);
        ASSERT_TRUE(store.AddScore("best", "bob", 40, 1));
    }
    test::DbLock lock(path);
    LogCapture capture(log);
    const auto start = Clock::now();
    {
        LocalGamesService games(log, path, "ann");
        // Signing in is needed even without interest in the answer, as reports made before it are
        // dropped. A null callback is allowed.
        games.Authenticate(nullptr);
        std::vector<GamesScore> loaded;
        games.LoadScores("best", [&](std::vector<GamesScore> s) { loaded = std::move(s); });
        const auto asked = Clock::now();
        games.ReportScore(7, "best", nullptr);
        EXPECT_LT(Clock::now() - asked, std::chrono::milliseconds(100))
            << "the caller does not wait for the lock";
        games.Flush();
        // The load was queued ahead of the 7, so it sees bob's score alone.
        ASSERT_EQ(loaded.size(), 1u) << "the file's scores are read for the run";
        EXPECT_EQ(loaded[0].playerId, "bob");
        // Together with the 7 these make the 21 scores named in the warning below.
        for (int i = 0; i < 20; ++i) games.ReportScore(100 + i, "best", nullptr);
    }
    // The clock started before the service was built, so the limit covers opening, flushing and
    // shutdown together.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "exit does not hang on the lock";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "another program is using it"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "could not take 21 scores"))
        << "the store's last line reaches the log at shutdown";
    lock.Release();
    GamesStore store(log, path);
    ASSERT_FALSE(store.setAsidePath()) << "a lock is no damage";
    auto scores = store.Scores("best");
    ASSERT_FALSE(scores.empty());
    // Scores come best first. Had the 7 reached the file it would stand last, so bob's 40 in that
    // place shows that it did not.
    EXPECT_EQ(scores.back().player, "bob") << "what the file held is kept";
}

TEST_F(GamesWorker, ADamagedFileIsSetAsideByTheWorkerAndReportedAtThePump) {
    { std::ofstream(path, std::ios::binary) << std::string(4096, 'g'); }
    LogCapture capture(log);
    LocalGamesService games(log, path, "ann");
    bool reported = false;
    std::vector<GamesScore> loaded;
    games.Authenticate(nullptr);
    games.ReportScore(7, "best", [&](bool ok) { reported = ok; });
    // Queued behind the report, so the answer must already hold the 7.
    games.LoadScores("best", [&](std::vector<GamesScore> s) { loaded = std::move(s); });
    WaitForWorker(games);
    EXPECT_FALSE(capture.Contains("moved to")) << "the worker's lines wait for the main thread";

    games.Pump();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "moved to"));
    EXPECT_TRUE(reported) << "the fresh file takes the score";
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].value, 7);
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Counts files that begin with the database's name, leaving out the database itself and
        // SQLite's own -wal and -shm files.
        if (name.rfind("games.sqlite3", 0) == 0 && name != "games.sqlite3" &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
            ++asides;
            EXPECT_EQ(fs::file_size(entry.path()), 4096u) << "kept as it was";
        }
    }
    EXPECT_EQ(asides, 1);
}

}  // namespace
}  // namespace pb
