/*
 * Tests DesktopAnalytics together with the SQLite file it writes. Calls on the service are queued
 * and a worker thread stores them, so a test flushes, waits for an answer or destroys the service
 * before it opens the same file through its own AnalyticsEventStore and compares the contents.
 * Timestamps come from a fixed clock, and faults are read from a captured log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/Log.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using namespace std::chrono;
using P = AnalyticsParameter;

// Later members are built from earlier ones: `path` needs `dir`, and `capture` needs `log`. Keep
// that order. `log` goes to the service under test and `quiet` to the stores opened by the tests,
// so messages from the latter do not enter the counts taken from `capture`.
struct Desktop : ::testing::Test {
    test::TempDir dir;
    Log log;
    LogCapture capture{log};
    std::shared_ptr<FixedWallClock> clock =
        std::make_shared<FixedWallClock>(local_days{2026y / December / 25} + 10h + 30min, hours{1});
    std::string path = (dir.path() / "analytics.sqlite3").string();

    /// For the tests' own look at the store.
    Log quiet;

    Desktop() {
        log.SetStderr(false);
        quiet.SetStderr(false);
    }
    /// The events in the store once it holds `count` (or after 10 s).
    std::vector<AnalyticsEventStore::StoredEvent> EventsOnceThere(size_t count) {
        // Uses the steady clock because `clock` stands still unless a test advances it, so a
        // deadline based on it would not arrive.
        auto end = steady_clock::now() + 10s;
        std::vector<AnalyticsEventStore::StoredEvent> events;
        do {
            // A new store is opened for each look and is gone before the sleep. The bound of 1000
            // is above the number of events waited for, so this look has no reason to trim them.
            events = AnalyticsEventStore(quiet, path, 1000).Events();
            if (events.size() >= count) break;
            std::this_thread::sleep_for(20ms);
        } while (steady_clock::now() < end);
        return events;
    }
    // Reads `path` when called, so a test that wants another location must change it first.
    std::unique_ptr<DesktopAnalytics> Make(long long maxEvents = 100) {
        DesktopAnalytics::Options o;
        o.storePath = path;
        o.maxEvents = maxEvents;
        return std::make_unique<DesktopAnalytics>(log, o, clock);
    }

    /// Waits for a dependency check's answer and the thread it came on.
    struct Answer {
        // Carries the result from the worker to the test thread. Both fields are written under
        // `m`, so once Wait() has seen a status, `thread` can be read as well. The callback keeps
        // `this`, so the Answer must outlive the check.
        std::mutex m;
        std::condition_variable cv;
        std::optional<AnalyticsStatus> status;
        std::thread::id thread;
        AnalyticsService::DependencyCallback Callback() {
            return [this](AnalyticsStatus s) {
                std::lock_guard lock(m);
                status = s;
                thread = std::this_thread::get_id();
                cv.notify_all();
            };
        }
        AnalyticsStatus Wait() {
            std::unique_lock lock(m);
            // The predicate covers an answer that came before the wait began as well as spurious
            // wakeups. After 10 s without an answer the result is Failed, which differs from the
            // statuses the tests expect.
            cv.wait_for(lock, 10s, [&] { return status.has_value(); });
            return status.value_or(AnalyticsStatus::Failed);
        }
    };
};

TEST_F(Desktop, EventsAndPropertiesReachTheStoreStampedByTheClock) {
    auto analytics = Make();
    analytics->LogAppOpen();
    std::vector<P> params{P::Integer("count", 1), P::Integer("day_count", 1)};
    analytics->LogEvent("install_day", params);
    clock->Advance(seconds{2});
    analytics->SetUserProperty("session_count", "1");
    analytics->LogEvent("mixed", std::vector<P>{P::Real("r", 1.5), P::Text("t", "x")});
    // Recording happens on the worker, so without this the store below could be read before the
    // events are in it.
    analytics->Flush();

    AnalyticsEventStore store(quiet, path, 100);
    auto events = store.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "app_open");
    EXPECT_TRUE(events[0].params.empty());
    EXPECT_EQ(events[1].name, "install_day");
    EXPECT_EQ(events[1].params, params);
    // Local 10:30 at UTC+1 is 09:30 UTC.
    EXPECT_EQ(events[1].time, "2026-12-25T09:30:00.000Z");
    EXPECT_EQ(events[2].time, "2026-12-25T09:30:02.000Z");
    EXPECT_EQ(events[2].params, (std::vector<P>{P::Real("r", 1.5), P::Text("t", "x")}));
    EXPECT_EQ(store.UserProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"session_count", "1"}}));
}

TEST_F(Desktop, TheCheckAnswersAvailableFromTheWorkerOnceTheStoreIsOpen) {
    auto analytics = Make();
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is opened before the first call";
    Answer answer;
    analytics->CheckDependenciesAsync(answer.Callback());
    EXPECT_EQ(answer.Wait(), AnalyticsStatus::Available);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_TRUE(std::filesystem::exists(path));
    // A second store opened on the same file reports the same id, so the id is kept in the file
    // and not made anew per opening.
    EXPECT_EQ(analytics->DefaultApp(), AnalyticsEventStore(quiet, path, 10).installId());
}

TEST_F(Desktop, AStoreThatCannotBeOpenedAnswersStorageUnavailableAndLogsOnTheMainThread) {
    // The directory "missing" is not created, so SQLite has no place to put the file.
    path = (dir.path() / "missing" / "analytics.sqlite3").string();
    auto analytics = Make();
    Answer answer;
    analytics->CheckDependenciesAsync(answer.Callback());
    EXPECT_EQ(answer.Wait(), AnalyticsStatus::StorageUnavailable);
    analytics->LogAppOpen();
    analytics->Flush();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "analytics are not recorded in this run"));
    // The failed opening is reported once; the event logged afterwards must not add a second
    // error.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST_F(Desktop, LoggingNeverWaitsForAStoreThatIsBusy) {
    auto analytics = Make(1000);
    Answer answer;
    analytics->CheckDependenciesAsync(answer.Callback());
    // The file and its `meta` table must exist before the second connection below can insert into
    // that table.
    ASSERT_EQ(answer.Wait(), AnalyticsStatus::Available);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, and it is held until the ROLLBACK, which
    // also removes the inserted row again.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO meta VALUES('hold', 1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The worker now waits on the lock for each write; the caller must not.
    auto start = steady_clock::now();
    for (int i = 0; i < 200; ++i) analytics->LogEvent("tap", std::vector<P>{P::Integer("i", i)});
    // That leaves about 1 ms per call on average, far too little if even one call waited out the
    // lock.
    EXPECT_LT(steady_clock::now() - start, 200ms);
    // Keeps the lock long enough for the worker to run into it and report the fault.
    std::this_thread::sleep_for(1500ms);
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    analytics->Flush();
    analytics->LogAppOpen();
    // Records that met the lock are kept in memory and written, in order, once it is gone.
    auto events = EventsOnceThere(201);
    // 200 taps and the app_open logged after the lock was released; the indexes below check that
    // the order survived.
    ASSERT_EQ(events.size(), 201u);
    EXPECT_EQ(events[0].params, std::vector<P>{P::Integer("i", 0)});
    EXPECT_EQ(events[199].params, std::vector<P>{P::Integer("i", 199)});
    EXPECT_EQ(events[200].name, "app_open");
    analytics->Pump();
    // The fault once, and its end once.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot be saved to"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "takes writes again"));
}

TEST_F(Desktop, WhatIsQueuedAtShutdownIsWritten) {
    {
        auto analytics = Make(1000);
        for (int i = 0; i < 300; ++i)
            analytics->LogEvent("tap", std::vector<P>{P::Integer("i", i)});
    }
    // The service was destroyed at the end of the block without a Flush, so its destructor has to
    // write what is still queued. The bound of 1000 leaves room for all 300 events.
    auto events = AnalyticsEventStore(quiet, path, 1000).Events();
    ASSERT_EQ(events.size(), 300u);
    EXPECT_EQ(events.back().params, std::vector<P>{P::Integer("i", 299)});
}

TEST_F(Desktop, TheStoreNeverHoldsMoreThanItsBound) {
    auto analytics = Make(7);
    for (int i = 0; i < 40; ++i) {
        analytics->LogEvent("tap", std::vector<P>{P::Integer("i", i)});
        // Flushes at i = 0, 9, 18, 27 and 36, so the bound is tested over several writes and not
        // just one batch.
        if (i % 9 == 0) analytics->Flush();
    }
    analytics->Flush();
    AnalyticsEventStore store(quiet, path, 7);
    auto events = store.Events();
    ASSERT_EQ(events.size(), 7u);
    // With 40 events numbered 0 to 39 and a bound of 7, the newest remain: 33 to 39.
    EXPECT_EQ(events.front().params, std::vector<P>{P::Integer("i", 33)});
}

TEST(IsoUtcTime, MillisecondsAndDatesBeforeTheEpoch) {
    using sys = system_clock::time_point;
    EXPECT_EQ(IsoUtcTime(sys{sys_days{2026y / December / 25} + 9h + 5min + 7s + 42ms}),
              "2026-12-25T09:05:07.042Z");
    // This is -1 ms from the epoch. The seconds must round down to -1, leaving 999 ms; rounding
    // toward zero would give second 0 of 1970 and a negative remainder.
    EXPECT_EQ(IsoUtcTime(sys{sys_days{1969y / December / 31} + 23h + 59min + 59s + 999ms}),
              "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace pb
