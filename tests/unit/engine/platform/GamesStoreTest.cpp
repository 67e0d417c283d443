/*
 * Exercises a score and achievement store kept in an SQLite file: ranking, progress that only
 * rises, refused input, and files that are damaged, locked, full or cannot be opened. Tests of the
 * rules alone use an in-memory database, while those about files write to a path in a temporary
 * folder. The file tests close one store by ending its scope and open a second on the same path,
 * so that what they read comes from disk. Faults come from a lock held on the file or from a
 * replaced SQLite file layer, and the store must then queue its writes and replay them later.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/GamesStore.h"
#include "engine/platform/Log.h"
#include "support/DbLock.h"
#include "support/FaultyVfs.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

// The path is built from the folder, so dir must stay declared before path. Both outlive the
// stores, which are locals of the test bodies.
struct GamesStoreTest : ::testing::Test {
    Log log;
    test::TempDir dir;
    std::string path = (dir.path() / "games.sqlite3").string();
    GamesStoreTest() { log.SetStderr(false); }
};

TEST_F(GamesStoreTest, ScoresComeBackBestFirstWithRanksAndSurviveAReopen) {
    {
        // The inner scope closes this store before the second one opens, so the scores below must
        // come from the file.
        GamesStore store(log, path);
        ASSERT_TRUE(store.persistent());
        EXPECT_TRUE(store.AddScore("best", "ann", 7, 100));
        EXPECT_TRUE(store.AddScore("best", "ann", 23, 200));
        EXPECT_TRUE(store.AddScore("best", "bob", 23, 150));
        EXPECT_TRUE(store.AddScore("best", "bob", 3, 300));
        EXPECT_TRUE(store.AddScore("other", "ann", 99, 400));
    }
    GamesStore store(log, path);
    auto scores = store.Scores("best");
    // Each distinct value is its own row, so ann's 7 stays beside her 23, and the 99 on the other
    // board is left out. A rank is one more than the number of strictly higher scores: 7 has two
    // above it and is 3, 3 has three above it and is 4.
    ASSERT_EQ(scores.size(), 4u);
    // Equal values: the earlier first, both ranked 1; the next is ranked 3.
    EXPECT_EQ(scores[0].player, "bob");
    EXPECT_EQ(scores[0].value, 23);
    EXPECT_EQ(scores[0].rank, 1);
    EXPECT_EQ(scores[1].player, "ann");
    EXPECT_EQ(scores[1].rank, 1);
    EXPECT_EQ(scores[1].date, 200);
    EXPECT_EQ(scores[2].value, 7);
    EXPECT_EQ(scores[2].rank, 3);
    EXPECT_EQ(scores[3].value, 3);
    EXPECT_EQ(scores[3].rank, 4);

    auto best = store.Best("best", "ann");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->value, 23);
    EXPECT_EQ(best->rank, 1);
    // A player without a score on the board gives an empty optional, not a rank behind the others.
    EXPECT_FALSE(store.Best("best", "carl"));
    EXPECT_EQ(store.Boards(), (std::vector<std::string>{"best", "other"}));
    // The second argument caps the number of rows: two of the four come back.
    EXPECT_EQ(store.Scores("best", 2).size(), 2u);
}

TEST_F(GamesStoreTest, ARepeatedValueKeepsTheDateItWasFirstReached) {
    GamesStore store(log, ":memory:");
    EXPECT_TRUE(store.AddScore("best", "ann", 12, 1000));
    // Same board, player and value: the call succeeds, yet it adds no row and leaves the first
    // date alone.
    EXPECT_TRUE(store.AddScore("best", "ann", 12, 5000));
    auto scores = store.Scores("best");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].date, 1000);
}

TEST_F(GamesStoreTest, ProgressOnlyRisesAndTheUnlockDateIsSetOnce) {
    GamesStore store(log, ":memory:");
    EXPECT_TRUE(store.SetProgress("level_5", "ann", 40, 10));
    // A lower percent is not an error. The call returns true and the stored 40 stays.
    EXPECT_TRUE(store.SetProgress("level_5", "ann", 20, 20));
    auto p = store.AllProgress("ann");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_DOUBLE_EQ(p[0].percent, 40);
    // Zero is the date of an achievement that is not unlocked yet.
    EXPECT_EQ(p[0].unlockedAt, 0);

    EXPECT_TRUE(store.SetProgress("level_5", "ann", 100, 30));
    // 250 is cut to 100, and as the achievement was already unlocked at 30, the date 40 is not
    // taken.
    EXPECT_TRUE(store.SetProgress("level_5", "ann", 250, 40));
    p = store.AllProgress("ann");
    EXPECT_DOUBLE_EQ(p[0].percent, 100);
    EXPECT_EQ(p[0].unlockedAt, 30);
    EXPECT_TRUE(store.AllProgress("bob").empty());
}

TEST_F(GamesStoreTest, RefusesEmptyOversizedAndNonFiniteInput) {
    GamesStore store(log, ":memory:");
    LogCapture capture(log);
    EXPECT_FALSE(store.AddScore("", "ann", 1, 1));
    EXPECT_FALSE(store.AddScore("best", std::string(300, 'x'), 1, 1));
    EXPECT_FALSE(store.SetProgress("level_5", "ann", std::nan(""), 1));
    // A refused call must leave nothing behind, not even a partial row.
    EXPECT_TRUE(store.Scores("best").empty());
    EXPECT_TRUE(store.AllProgress("ann").empty());
    EXPECT_TRUE(capture.Contains("refused"));
}

TEST_F(GamesStoreTest, ADamagedFileIsSetAsideAndAFreshOneMade) {
    { std::ofstream(path, std::ios::binary) << std::string(4096, 'g'); }
    // The store opens and moves the file in its constructor, so the capture has to exist before it
    // to see that message.
    LogCapture capture(log);
    GamesStore store(log, path);
    ASSERT_TRUE(store.setAsidePath());
    EXPECT_TRUE(fs::exists(*store.setAsidePath()));
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.AddScore("best", "ann", 4, 1));
    EXPECT_EQ(store.Scores("best").size(), 1u);
    EXPECT_TRUE(capture.Contains("moved to"));
}

TEST_F(GamesStoreTest, AFolderThatCannotHoldTheFileKeepsTheRunInMemory) {
    // The path is a folder: SQLite cannot open it, and it is not a damaged file to move.
    fs::create_directory(path);
    LogCapture capture(log);
    GamesStore store(log, path);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(fs::is_directory(path)) << "left as it is";
    // With no file to write to, memory is where the run's scores live, so the call counts as done
    // and returns true.
    EXPECT_TRUE(store.AddScore("best", "ann", 4, 1));
    EXPECT_EQ(store.Scores("best").size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to"));
}

TEST_F(GamesStoreTest, AFileWrittenBeforeTheStoreSharedTheOpeningPolicyOpensWithItsScores) {
    {
        // The tables are made with plain SQLite calls, not through the store, so the test keeps
        // the old layout fixed even when the store's own schema changes. Such files must go on
        // opening without being set aside.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE scores(board TEXT NOT NULL, player TEXT NOT NULL, "
                               "value INTEGER NOT NULL, date INTEGER NOT NULL, "
                               "PRIMARY KEY(board, player, value)) WITHOUT ROWID;"
                               "CREATE INDEX scores_by_value ON scores(board, value DESC, date);"
                               "CREATE TABLE achievements(id TEXT NOT NULL, player TEXT NOT "
                               "NULL, percent REAL NOT NULL, unlocked INTEGER NOT NULL DEFAULT "
                               "0, PRIMARY KEY(id, player)) WITHOUT ROWID;"
                               "INSERT INTO scores VALUES('best', 'ann', 17, 500);"
                               "INSERT INTO achievements VALUES('level_10', 'ann', 100, 500);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closing the only connection makes SQLite move the write-ahead log into the main file and
        // frees it for the store.
        sqlite3_close(db);
    }
    GamesStore store(log, path);
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.setAsidePath());
    ASSERT_EQ(store.Scores("best").size(), 1u);
    EXPECT_EQ(store.Scores("best")[0].value, 17);
    ASSERT_EQ(store.AllProgress("ann").size(), 1u);
    EXPECT_EQ(store.AllProgress("ann")[0].unlockedAt, 500);
}

TEST_F(GamesStoreTest, ALockedFileIsReadKeptAndGetsTheRunsScoresOnceItIsFree) {
    {
        // The file needs a score before it is locked, or there would be nothing to show that a
        // locked file can still be read.
        GamesStore store(log, path);
        ASSERT_TRUE(store.AddScore("best", "ann", 5, 1));
    }
    test::DbLock lock(path);
    LogCapture capture(log);
    GamesStore store(log, path);
    EXPECT_FALSE(store.persistent());
    EXPECT_FALSE(store.setAsidePath()) << "a lock is no damage";
    EXPECT_EQ(store.Scores("best").size(), 1u) << "the file's scores are read for the run";
    EXPECT_TRUE(store.AddScore("best", "ann", 9, 2));
    EXPECT_TRUE(store.SetProgress("level_5", "ann", 100, 2));
    EXPECT_EQ(store.Scores("best").size(), 2u);
    // The score 9 and the progress wait; the 5 came from the file and is not queued again.
    EXPECT_EQ(store.waitingWrites(), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "another program is using it"));

    lock.Release();
    // The first retry comes a second after the fault.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // This write comes after the retry is due, so it takes the two waiting ones to the file with
    // it and the queue drops to zero.
    EXPECT_TRUE(store.AddScore("best", "ann", 12, 3));
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.waitingWrites(), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "takes writes again"));

    GamesStore reopened(log, path);
    auto scores = reopened.Scores("best");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].value, 12);
    EXPECT_EQ(scores[1].value, 9);
    ASSERT_EQ(reopened.AllProgress("ann").size(), 1u);
    // The replay keeps the date given with the call, not the time at which the file took it.
    EXPECT_EQ(reopened.AllProgress("ann")[0].unlockedAt, 2);
}

TEST_F(GamesStoreTest, WritesAFullDiskRefusedAreWrittenWhenItHasRoomAgain) {
    // SQLite picks its file layer when a database is opened, so this must come before the stores,
    // and it outlives them because it is declared first.
    test::FaultyVfsAsDefault faulty;
    {
        GamesStore store(log, path);
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(store.AddScore("best", "ann", 5, 1));
        LogCapture capture(log);
        test::FaultyVfs::Get().SetFault(test::FaultyVfs::Fault::Full);
        // Unlike a store that opened without its file, one that has the file open returns false
        // for a write the disk refused, though it keeps that write for later.
        EXPECT_FALSE(store.AddScore("best", "ann", 8, 2)) << "not saved yet";
        EXPECT_FALSE(store.AddScore("best", "bob", 6, 2));
        EXPECT_EQ(store.waitingWrites(), 2u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "the fault once, not once per write";
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "the disk is full"));
        test::FaultyVfs::Get().SetFault(test::FaultyVfs::Fault::None);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        EXPECT_TRUE(store.AddScore("best", "carl", 1, 3));
        EXPECT_EQ(store.waitingWrites(), 0u);
    }
    GamesStore reopened(log, path);
    // The 5 saved before the fault, the 8 and 6 that waited, and the 1 that set off the retry.
    EXPECT_EQ(reopened.Scores("best").size(), 4u);
}

TEST_F(GamesStoreTest, WhatWaitsAtTheEndIsWrittenWhenTheFileTakesItThen) {
    test::FaultyVfsAsDefault faulty;
    {
        GamesStore store(log, path);
        // The fault is set after the store has opened, so opening succeeds and only the write
        // fails.
        test::FaultyVfs::Get().SetFault(test::FaultyVfs::Fault::Io);
        EXPECT_FALSE(store.SetProgress("level_5", "ann", 60, 1));
        test::FaultyVfs::Get().SetFault(test::FaultyVfs::Fault::None);
        // No retry was due yet; the end of the store tries once more.
    }
    GamesStore reopened(log, path);
    ASSERT_EQ(reopened.AllProgress("ann").size(), 1u);
    EXPECT_DOUBLE_EQ(reopened.AllProgress("ann")[0].percent, 60);
}

}  // namespace
}  // namespace pb
