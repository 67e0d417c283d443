// Faults that must never cost the player's progress: another program's lock, a full or
// failing disk at the start or in play. The file stays where it is, play goes on with the
// values, the fault is told once, and what was written meanwhile reaches the file once the
// fault clears.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "support/DbLock.h"
#include "support/FaultyVfs.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Fault = test::FaultyVfs::Fault;
using Clock = std::chrono::steady_clock;

// Gives each test an empty folder, a log and a list for the lines the store tells the player. The
// injected fault sits in one shared object, so it is cleared both before and after a test;
// otherwise a test that stops early would pass its fault on to the next.
class StoreFaultTest : public ::testing::Test {
  protected:
    StoreFaultTest() {
        log.SetStderr(false);
        test::FaultyVfs::Get().SetFault(Fault::None);
    }
    ~StoreFaultTest() override { test::FaultyVfs::Get().SetFault(Fault::None); }

    std::string PrefsPath() const { return (dir.path() / "prefs.sqlite3").string(); }
    // A first retry delay of zero lets the very next Service call try the file again; tests of the
    // waiting itself pass an hour. The lock wait is kept short so that a held file delays opening
    // by about 300 ms.
    Store::Options Faulty(std::chrono::milliseconds firstRetry = std::chrono::milliseconds(0)) {
        Store::Options o;
        o.vfs = test::FaultyVfs::kName;
        o.firstRetry = firstRetry;
        o.lockWait = std::chrono::milliseconds(300);
        return o;
    }
    /// Progress of an earlier run, closed cleanly.
    void Seed() {
        // Opened without naming the faulty VFS, and closed when this function returns, so the
        // values are in the file before a test opens it again.
        Store store(log, PrefsPath());
        store.SetInt("BestLevelScore", 9);
        store.SetInt("CoinsCount", 10);
        store.SetString("CurrentTheme", "desert");
    }
    /// Nothing but the store's own file (and its journal files) is in the folder.
    void ExpectFileKept() const {
        // A file set aside would show up here under a name containing "broken". A passing fault
        // must not have the player's file treated as damaged.
        for (auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos)
                << e.path() << " was set aside";
        EXPECT_TRUE(fs::exists(PrefsPath()));
    }
    // CoinsCount is left out because the tests change it; the other two must survive every fault.
    void ExpectSeedValues(const Store& store) const {
        EXPECT_EQ(store.GetInt("BestLevelScore"), 9);
        EXPECT_EQ(store.GetString("CurrentTheme"), "desert");
    }
    /// The values in the file, read by a fresh store once every fault is gone.
    void ExpectInFile(int coins) {
        Store again(log, PrefsPath());
        EXPECT_TRUE(again.saving());
        ExpectSeedValues(again);
        EXPECT_EQ(again.GetInt("CoinsCount"), coins);
        EXPECT_TRUE(again.IntegrityCheck());
    }

    Log log;
    test::TempDir dir;
    std::vector<std::string> notices;
};

TEST_F(StoreFaultTest, ALockedStoreWaitsABoundedTimeThenPlaysItsProgressReadOnly) {
    Seed();
    test::DbLock lock(PrefsPath());
    LogCapture capture(log);
    Clock::time_point start = Clock::now();
    Store::Options o = Faulty();
    // The fault here is a real lock held by DbLock, so the faulty VFS is not used; the 300 ms lock
    // wait set by Faulty stays.
    o.vfs.clear();
    Store store(log, PrefsPath(), o);
    double waited = std::chrono::duration<double>(Clock::now() - start).count();
    // The limits leave slack around the 300 ms wait: opening must have waited for the lock, but
    // not without end.
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 3.0);
    // The fault struck in the constructor, before there was a listener, yet its notice must still
    // arrive, exactly once.
    store.SetUnsavedListener([&](const std::string& line) { notices.push_back(line); });

    EXPECT_FALSE(store.saving());
    EXPECT_EQ(store.problem(), DbProblem::Locked);
    EXPECT_FALSE(store.setAsidePath());
    ExpectSeedValues(store);
    EXPECT_EQ(store.GetInt("CoinsCount"), 10);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Progress cannot be saved: another program is using it");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to (another program"));

    // Play goes on: the coin counts up in memory while the file is held.
    EXPECT_FALSE(store.SetInt("CoinsCount", 11));
    EXPECT_FALSE(store.SetInt("CoinsCount", 12));
    // False from SetInt means that the value has not reached the file, not that it was refused:
    // the latest one reads back from memory.
    EXPECT_EQ(store.GetInt("CoinsCount"), 12);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(notices.size(), 1u);
    ExpectFileKept();

    lock.Release();
    // Flush tries the file at once and writes what has been waiting.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.saving());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "takes writes again"));
    // Writes go straight to the file again.
    EXPECT_TRUE(store.SetInt("CoinsCount", 13));
    ExpectInFile(13);
}

TEST_F(StoreFaultTest, AFullOrFailingDiskAtTheStartKeepsTheFileAndItsProgress) {
    for (Fault fault : {Fault::Full, Fault::Io}) {
        SCOPED_TRACE(fault == Fault::Full ? "full disk" : "I/O error");
        // Each round starts from an empty folder. The seed must be written before the fault is
        // set.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        Seed();
        test::FaultyVfs::Get().SetFault(fault);
        {
            // Created before the store, so that errors logged while opening are counted too.
            LogCapture capture(log);
            Store store(log, PrefsPath(), Faulty());
            store.SetUnsavedListener([&](const std::string& line) { notices.push_back(line); });
            ExpectSeedValues(store);
            EXPECT_FALSE(store.setAsidePath());
            // Whether the open or the first write meets the fault, the write is kept.
            EXPECT_FALSE(store.SetInt("CoinsCount", 25));
            EXPECT_EQ(store.GetInt("CoinsCount"), 25);
            EXPECT_FALSE(store.saving());
            // One error for the whole episode, whether the open or the write met the fault first.
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to"));
            EXPECT_FALSE(store.Flush());
            ExpectFileKept();

            test::FaultyVfs::Get().SetFault(Fault::None);
            EXPECT_TRUE(store.Flush());
        }
        ExpectInFile(25);
    }
    // The list is not cleared between rounds, so two entries mean one notice for each fault.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[0].starts_with("Progress cannot be saved: "));
}

// An injected fault, the problem the store must report for it and the exact line the player must
// see.
struct MidPlayCase {
    Fault fault;
    DbProblem problem;
    const char* screen;
};

TEST_F(StoreFaultTest, AWriteFailingInPlayIsToldOnceKeptAndWrittenWhenTheDiskRecovers) {
    const MidPlayCase cases[] = {
        {Fault::Full, DbProblem::Full, "Progress cannot be saved: the disk is full"},
        {Fault::Io, DbProblem::Io, "Progress cannot be saved: the disk reported an error"},
    };
    for (const MidPlayCase& c : cases) {
        SCOPED_TRACE(c.screen);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        Seed();
        // Each round expects exactly one notice, so those of the round before must go.
        notices.clear();
        {
            Store store(log, PrefsPath(), Faulty());
            store.SetUnsavedListener([&](const std::string& line) { notices.push_back(line); });
            ASSERT_TRUE(store.saving());
            // This write succeeds, so the fault set below strikes a store that is open and
            // working.
            EXPECT_TRUE(store.SetInt("CoinsCount", 11));

            LogCapture capture(log);
            test::FaultyVfs::Get().SetFault(c.fault);
            // Nine failing writes to one key leave a single waiting value, the last one, 20.
            for (int coins = 12; coins <= 20; ++coins)
                EXPECT_FALSE(store.SetInt("CoinsCount", coins));
            EXPECT_FALSE(store.SetString("CurrentTheme", "winter"));
            EXPECT_FALSE(store.SetString("CurrentTheme", "desert"));
            // A key set and deleted during the fault must still read as absent, and its deletion
            // waits like any other change.
            EXPECT_FALSE(store.SetInt("Gone", 1));
            EXPECT_FALSE(store.DeleteKey("Gone"));
            EXPECT_EQ(store.GetInt("CoinsCount"), 20);
            EXPECT_FALSE(store.HasKey("Gone"));
            EXPECT_EQ(store.problem(), c.problem);
            // Waiting changes are counted by key, not by call: thirteen failed calls leave
            // CoinsCount, CurrentTheme and Gone. The theme counts although it is back at the value
            // in the file.
            EXPECT_EQ(store.unsavedCount(), 3u);
            EXPECT_EQ(capture.Count(LogLevel::Error), 1);
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0], c.screen);

            test::FaultyVfs::Get().SetFault(Fault::None);
            // With a retry delay of zero this one call already writes everything that waits.
            store.Service();
            EXPECT_TRUE(store.saving());
            EXPECT_EQ(store.unsavedCount(), 0u);
        }
        ExpectInFile(20);
        Store again(log, PrefsPath());
        EXPECT_FALSE(again.HasKey("Gone"));
    }
}

TEST_F(StoreFaultTest, RetriesWaitTheirTurnInsteadOfTouchingTheDiskEveryFrame) {
    Seed();
    // The hour keeps the timed retry out of reach, so only an explicit Flush can write within this
    // test.
    Store store(log, PrefsPath(), Faulty(std::chrono::hours(1)));
    test::FaultyVfs::Get().SetFault(Fault::Full);
    EXPECT_FALSE(store.SetInt("CoinsCount", 30));
    test::FaultyVfs::Get().SetFault(Fault::None);
    // The fault is gone, but the next try is an hour away: frames do not retry.
    for (int frame = 0; frame < 100; ++frame) store.Service();
    EXPECT_FALSE(store.saving());
    // Until the retry is due a write goes to memory only, even though the disk would take it now.
    // 31 replaces 30 under the same key, so one change waits.
    EXPECT_FALSE(store.SetInt("CoinsCount", 31));
    EXPECT_EQ(store.unsavedCount(), 1u);
    // Flush does not wait for the retry time.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.saving());
}

TEST_F(StoreFaultTest, WhatWaitsIsWrittenWhenTheStoreCloses) {
    Seed();
    {
        Store store(log, PrefsPath(), Faulty(std::chrono::hours(1)));
        test::FaultyVfs::Get().SetFault(Fault::Io);
        EXPECT_FALSE(store.SetInt("CoinsCount", 40));
        // The fault has to be gone before the block ends, because the store's destructor makes the
        // last attempt to write.
        test::FaultyVfs::Get().SetFault(Fault::None);
    }
    ExpectInFile(40);
}

TEST_F(StoreFaultTest, AWriteProtectedFileIsPlayedReadOnly) {
    // Permission bits do not stop root, so the fault could not be produced.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
    Seed();
    fs::permissions(PrefsPath(), fs::perms::owner_read);
    LogCapture capture(log);
    {
        Store store(log, PrefsPath());
        EXPECT_EQ(store.problem(), DbProblem::ReadOnly);
        ExpectSeedValues(store);
        EXPECT_FALSE(store.SetInt("CoinsCount", 50));
        // The new value is kept for this session although the file cannot take it.
        EXPECT_EQ(store.GetInt("CoinsCount"), 50);
        ExpectFileKept();
    }
    // Write permission returns only after the store has closed, so its last attempt failed as
    // well: the 50 is lost and the file still holds the seeded 10.
    fs::permissions(PrefsPath(), fs::perms::owner_read | fs::perms::owner_write);
    ExpectInFile(10);
}

}  // namespace
}  // namespace pb
