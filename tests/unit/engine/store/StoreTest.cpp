/*
 * Exercises the key-value store, mainly against SQLite files in a temporary folder. A typical test
 * writes through one Store, lets its scope end so that the file is closed, and opens the same path
 * again to see what lasted. Others damage or block the file before an open and capture the log, so
 * that both the surviving data and the messages can be checked. The last test forks a writer
 * process, kills it and reads its file from the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
  protected:
    StoreTest() { log.SetStderr(false); }
    std::string PrefsPath() const { return (dir.path() / "prefs.sqlite3").string(); }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// The files in the folder whose name starts with "prefs.sqlite3.broken-".
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        // SQLite keeps companion files ending in -wal and -shm beside a database. Leaving those
        // out makes one set-aside database count once.
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.sqlite3.broken-") &&
                e.path().filename().string().find("-wal") == std::string::npos &&
                e.path().filename().string().find("-shm") == std::string::npos)
                found.push_back(e.path());
        return found;
    }

    Log log;
    test::TempDir dir;
};

TEST_F(StoreTest, ReadsOfTheOtherKindReturnTheDefault) {
    auto store = Store::InMemory(log);
    store->SetInt("coins", 750);
    store->SetString("theme", "desert");
    store->SetInt("negative", -5);
    store->SetString("empty", "");

    EXPECT_EQ(store->GetInt("coins"), 750);
    EXPECT_EQ(store->GetInt("negative", 9), -5);
    EXPECT_EQ(store->GetString("theme"), "desert");
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_TRUE(store->HasKey("empty"));

    // Text is not read as a number and a number is not read as text, even "750".
    EXPECT_EQ(store->GetInt("theme", 42), 42);
    EXPECT_EQ(store->GetString("coins", "none"), "none");
    store->SetString("digits", "12");
    EXPECT_EQ(store->GetInt("digits", -1), -1);

    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetString("absent"), "");

    // A write of the other kind replaces the value and its kind.
    store->SetString("coins", "many");
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_EQ(store->GetString("coins"), "many");
    store->DeleteKey("coins");
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_FALSE(store->persistent());
}

TEST_F(StoreTest, ValuesSurviveReopenInWalMode) {
    {
        // The block ends this store before the next one opens the file, so the values below come
        // from a real reopen.
        Store store(log, PrefsPath());
        store.SetInt("BestLevelScore", 12);
        store.SetInt("BestLevelScore", 13);
        store.SetString("CurrentTheme", "winter \xE2\x9D\x84");
        store.SetInt("min", INT32_MIN);
        store.SetInt("max", INT32_MAX);
        // Writes go to the write-ahead log while the store is open.
        EXPECT_TRUE(fs::exists(PrefsPath() + "-wal"));
        EXPECT_TRUE(store.persistent());
    }
    Store store(log, PrefsPath());
    EXPECT_EQ(store.GetInt("BestLevelScore"), 13);
    EXPECT_EQ(store.GetString("CurrentTheme"), "winter \xE2\x9D\x84");
    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("max"), INT32_MAX);
    EXPECT_TRUE(store.IntegrityCheck());
    EXPECT_FALSE(store.setAsidePath());
}

TEST_F(StoreTest, AHandEditedValueOfTheWrongKindReadsAsTheDefaultWithAWarningOnce) {
    {
        // The setters accept either kind for a key, so these two lines leave the same mismatch in
        // the file as an edit by hand.
        Store store(log, PrefsPath());
        store.SetString("CoinsCount", "12");
        store.SetInt("CurrentTheme", 3);
        store.SetInt("Fine", 4);
    }
    LogCapture capture(log);
    Store store(log, PrefsPath());
    EXPECT_EQ(store.GetInt("CoinsCount"), 0);
    // A different fallback on the second read shows that the call returns its own, not a
    // remembered 0. The first read already reported this key, so three mismatched reads give a
    // count of 2, one for each key.
    EXPECT_EQ(store.GetInt("CoinsCount", 7), 7);
    EXPECT_EQ(store.GetString("CurrentTheme"), "");
    EXPECT_EQ(store.GetInt("Fine"), 4);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "CoinsCount"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "CurrentTheme"));
    // Once written by the game, the value is of the right kind again.
    store.SetInt("CoinsCount", 5);
    EXPECT_EQ(store.GetInt("CoinsCount"), 5);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}

TEST_F(StoreTest, GarbageFileIsSetAsideAndPlayGoesOn) {
    const std::string garbage = "this is not a database, just some bytes\n";
    WriteFile(PrefsPath(), garbage);
    LogCapture capture(log);
    {
        Store store(log, PrefsPath());
        ASSERT_TRUE(store.setAsidePath());
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(ReadFile(*store.setAsidePath()), garbage);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, *store.setAsidePath()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not be read"));
        EXPECT_FALSE(store.HasKey("CoinsCount"));
        store.SetInt("CoinsCount", 5);
    }
    EXPECT_EQ(AsideFiles().size(), 1u);
    capture.Clear();
    Store again(log, PrefsPath());
    EXPECT_EQ(again.GetInt("CoinsCount"), 5);
    EXPECT_FALSE(again.setAsidePath());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, DamagedDatabaseIsSetAside) {
    {
        Store store(log, PrefsPath());
        // 400 values of 40 bytes make at least 16000 bytes, more than the three 4096-byte pages
        // demanded below, so the table reaches past the first page. The store closes before the
        // file is read, since rows could otherwise still sit in the write-ahead log.
        for (int i = 0; i < 400; ++i)
            store.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    // Keep the SQLite header and schema page, scribble over the pages of the table.
    std::string bytes = ReadFile(PrefsPath());
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Starting at byte 4096 spares the first page. The product varies the pattern: at 4096 its low
    // byte is 0 and 0xA5 is stored, at 4097 it is 0x1F and 0xBA is stored.
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteFile(PrefsPath(), bytes);

    LogCapture capture(log);
    Store store(log, PrefsPath());
    EXPECT_TRUE(store.setAsidePath());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "could not be read"));
    EXPECT_FALSE(store.HasKey("key1"));
    EXPECT_TRUE(store.IntegrityCheck());
}

TEST_F(StoreTest, UnusableFolderPlaysOnInMemoryAndSaysSo) {
    // The data folder's place is taken by a file: nothing can be opened or moved there.
    WriteFile((dir.path() / "data").string(), "not a folder");
    std::string path = (dir.path() / "data" / "prefs.sqlite3").string();
    LogCapture capture(log);
    Store store(log, path);
    EXPECT_FALSE(store.saving());
    EXPECT_FALSE(store.setAsidePath());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to"));
    // The write reports failure because nothing reaches the disk, yet the value is held in memory
    // and the next read finds it.
    EXPECT_FALSE(store.SetInt("CoinsCount", 3));
    EXPECT_EQ(store.GetInt("CoinsCount"), 3);
    EXPECT_EQ(ReadFile((dir.path() / "data").string()), "not a folder");
}

// A child process writes keys and acknowledges each through a pipe once the write returned;
// it is killed at a random moment. Everything acknowledged must be there afterwards.
TEST_F(StoreTest, KilledWriterLosesNoAcknowledgedWrite) {
    constexpr int kKeys = 1000;
    std::random_device rd;
    unsigned seed = rd();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int killedRounds = 0;
    for (int round = 0; round < 3; ++round) {
        std::string path = (dir.path() / ("round" + std::to_string(round) + ".sqlite3")).string();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, which skips destructors and the test framework's
        // shutdown in the copied process. A writer that finishes therefore does not close its
        // store either.
        if (pid == 0) {
            ::close(fds[0]);
            Log childLog;
            childLog.SetStderr(false);
            Store store(childLog, path);
            for (int i = 0; i < kKeys; ++i) {
                store.SetInt("key" + std::to_string(i), i * 7 + round);
                // The index is sent after SetInt has returned; sent earlier, it could vouch for a
                // write that the kill then cut off.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        // At most 333 of the 1000 keys are awaited, but the child does not wait for the reader and
        // may be further on, or even finished, when the signal arrives.
        int killAfter = std::uniform_int_distribution<int>(1, kKeys / 3)(rng);
        // Reads reach end of file once the child is gone because the parent has closed its own
        // copy of the write end; with that still open, the later drain would block.
        int acked = 0, value = 0;
        while (acked < killAfter && ::read(fds[0], &value, sizeof value) == sizeof value) ++acked;
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Acknowledgements already in the pipe count too.
        while (::read(fds[0], &value, sizeof value) == sizeof value) ++acked;
        ::close(fds[0]);
        if (WIFSIGNALED(status))
            ++killedRounds;
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        LogCapture capture(log);
        Store store(log, path);
        EXPECT_FALSE(store.setAsidePath());
        EXPECT_TRUE(store.IntegrityCheck());
        // Keys are written in order, so acked = 5 means key0 to key4. Later keys may be in the
        // file too and are not checked. The fallback -1 cannot equal i * 7 + round, which is 0 or
        // more.
        for (int i = 0; i < acked; ++i) {
            ASSERT_EQ(store.GetInt("key" + std::to_string(i), -1), i * 7 + round)
                << "acknowledged write " << i << " of " << acked << " lost";
        }
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    }
    EXPECT_GT(killedRounds, 0) << "the writer always finished before it was killed";
}

}  // namespace
}  // namespace pb
