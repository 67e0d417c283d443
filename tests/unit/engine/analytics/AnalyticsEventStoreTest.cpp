/*
 * Drives the analytics event store against real SQLite files in temporary folders. Records go in
 * through Append and come back through the store's own readers; where the file format matters, a
 * separate read-only connection looks at the tables directly. Closing a store and opening another
 * on the same path stands for a restart, so whatever the second one reports must have come from
 * the file. The later tests put damaged, foreign, locked, older or unreachable files in place
 * first and check whether the store sets the file aside, refuses with an error, or carries on with
 * its contents.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/Log.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using P = AnalyticsParameter;

// The kind is left at the record's default, which the store lists among its events. The fixed
// default time lets a test compare the stored text exactly.
AnalyticsRecord Event(std::string name, std::vector<P> params = {},
                      std::string time = "2026-12-25T10:00:00.000Z") {
    AnalyticsRecord r;
    r.time = std::move(time);
    r.name = std::move(name);
    r.params = std::move(params);
    return r;
}

// The kind sends this record to the user properties instead of the event list, so it counts
// neither as an event nor towards a batch.
AnalyticsRecord Property(std::string name, std::string value) {
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::UserProperty;
    r.time = "2026-12-25T10:00:00.000Z";
    r.name = std::move(name);
    r.value = std::move(value);
    return r;
}

/// A log for stores whose lines no test reads.
Log& log() {
    // One static log serves every store in these tests, so the reference a store is given stays
    // valid for as long as the store lives. Silencing it again on each call changes nothing.
    static Log quiet;
    quiet.SetStderr(false);
    return quiet;
}

// Keeps the order of the events, so comparing the names also checks the order in which the store
// returns them.
std::vector<std::string> Names(const std::vector<AnalyticsEventStore::StoredEvent>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
}

/// One SQL answer as text, straight from the file.
std::string Query(const std::string& path, const std::string& sql) {
    // Opened read-only, so a query can never create or change the file it is meant to inspect.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** values, char**) {
            // Called once per row: columns are joined with a bar, SQL NULL is spelled out, and
            // each row ends in a newline. An event without parameters therefore reads
            // "app_open|NULL", while an empty text value shows as nothing. Returning 0 tells
            // SQLite to go on to the next row.
            auto& text = *static_cast<std::string*>(o);
            for (int i = 0; i < n; ++i)
                text += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
            text += "\n";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

// GoogleTest builds a new fixture for each test, so every test begins with its own folder and no
// database in it. The folder must stay declared before the path, whose initialiser uses it.
struct StoreFile : ::testing::Test {
    test::TempDir dir;
    std::string path = (dir.path() / "analytics.sqlite3").string();
};

TEST_F(StoreFile, EventsKeepTheirParametersInOrderWithTheirTypesAcrossReopening) {
    {
        // The inner scope closes this store before the next one opens, so the checks below read
        // what was written to disk and nothing held in memory.
        AnalyticsEventStore store(log(), path, 100);
        // The values are chosen to show losses: the names are not in alphabetical order,
        // 5000000000 does not fit in 32 bits, 0.25 is exact in binary, and an empty text must not
        // come back as NULL.
        std::vector<AnalyticsRecord> records{
            Event("app_open"),
            Event("gameplay", {P::Integer("count", 1), P::Integer("gplay_count", 1)}),
            Event("mixed", {P::Text("where", "menu"), P::Real("ratio", 0.25),
                            P::Integer("big", 5'000'000'000LL), P::Text("empty", "")}),
            Property("session_count", "1"),
        };
        store.Append(records);
        store.Append(std::vector<AnalyticsRecord>{Property("session_count", "2")});
    }
    AnalyticsEventStore store(log(), path, 100);
    auto events = store.Events();
    // Five records were appended, but the two properties are not events, so three remain.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(Names(events), (std::vector<std::string>{"app_open", "gameplay", "mixed"}));
    EXPECT_EQ(events[1].params,
              (std::vector<P>{P::Integer("count", 1), P::Integer("gplay_count", 1)}));
    EXPECT_EQ(events[2].params,
              (std::vector<P>{P::Text("where", "menu"), P::Real("ratio", 0.25),
                              P::Integer("big", 5'000'000'000LL), P::Text("empty", "")}));
    EXPECT_EQ(events[0].time, "2026-12-25T10:00:00.000Z");
    // A user property keeps its last value only.
    EXPECT_EQ(store.UserProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"session_count", "2"}}));
    // What a reader with sqlite3 sees.
    EXPECT_EQ(Query(path, "SELECT name, params FROM event_list ORDER BY id;"),
              "app_open|NULL\ngameplay|count=1 gplay_count=1\n"
              "mixed|where=menu ratio=0.25 big=5000000000 empty=\n");
    // Ids count from 1 in a fresh file, so event 3 is "mixed". typeof shows the storage class
    // SQLite really used, which the joined text of the previous query cannot tell apart.
    EXPECT_EQ(Query(path,
                    "SELECT typeof(value) FROM event_params WHERE event = 3 "
                    "ORDER BY position;"),
              "text\nreal\ninteger\ntext\n");
    // WAL mode is recorded in the database file itself, which is why a separate connection can see
    // it.
    EXPECT_EQ(Query(path, "PRAGMA journal_mode;"), "wal\n");
}

TEST_F(StoreFile, TheInstallIdIsMadeOnceAndKept) {
    std::string first;
    {
        AnalyticsEventStore store(log(), path, 10);
        first = store.installId();
    }
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // This unnamed store lives only until the end of the statement, so the file is closed again
    // before the next one opens.
    EXPECT_EQ(AnalyticsEventStore(log(), path, 10).installId(), first);
    test::TempDir other;
    // A second file gets a different id, so the id belongs to the database and is not a constant
    // or derived from the machine.
    EXPECT_NE(AnalyticsEventStore(log(), (other.path() / "a.sqlite3").string(), 10).installId(),
              first);
}

TEST_F(StoreFile, PastTheBoundTheOldestEventsGoWithTheirParameters) {
    AnalyticsEventStore store(log(), path, 5);
    // Four rounds of three make e0 to e11 against a bound of five. The second round already passes
    // it with six, and at the end the seven oldest, e0 to e6, are gone.
    for (int round = 0; round < 4; ++round) {
        std::vector<AnalyticsRecord> records;
        for (int i = 0; i < 3; ++i)
            records.push_back(
                Event("e" + std::to_string(round * 3 + i), {P::Integer("n", round * 3 + i)}));
        store.Append(records);
        EXPECT_LE(store.EventCount(), 5);
    }
    EXPECT_EQ(Names(store.Events()), (std::vector<std::string>{"e7", "e8", "e9", "e10", "e11"}));
    // Each event carries one parameter, so five rows mean that the parameters of dropped events
    // were deleted with them.
    EXPECT_EQ(Query(path, "SELECT count(*) FROM event_params;"), "5\n");
    // One append larger than the bound keeps its newest events.
    std::vector<AnalyticsRecord> many;
    for (int i = 0; i < 9; ++i) many.push_back(Event("m" + std::to_string(i)));
    store.Append(many);
    // The nine new events push out e7 to e11 and then their own oldest, m0 to m3.
    EXPECT_EQ(Names(store.Events()), (std::vector<std::string>{"m4", "m5", "m6", "m7", "m8"}));
}

TEST_F(StoreFile, ABatchGoesAgainUntilItIsMarkedSentEvenAfterReopening) {
    {
        AnalyticsEventStore store(log(), path, 100);
        std::vector<AnalyticsRecord> records;
        for (int i = 0; i < 5; ++i) records.push_back(Event("e" + std::to_string(i)));
        store.Append(records);
        auto first = store.NextBatch(2);
        ASSERT_TRUE(first);
        EXPECT_EQ(Names(first->events), (std::vector<std::string>{"e0", "e1"}));
        // Asked again before an answer came (or after a kill): the very same batch.
        auto again = store.NextBatch(2);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->id, first->id);
        EXPECT_EQ(again->events, first->events);
    }
    AnalyticsEventStore store(log(), path, 100);
    auto resent = store.NextBatch(3);
    ASSERT_TRUE(resent);
    // Three were asked for, but the batch still holds the two events it was formed with: its
    // contents are fixed when it is first handed out, whatever size a later call requests.
    EXPECT_EQ(Names(resent->events), (std::vector<std::string>{"e0", "e1"}));
    store.MarkSent(resent->id, "2026-12-25T10:00:01.000Z");
    // Five events less the two just marked leave three unsent.
    EXPECT_EQ(store.UnsentCount(), 3);

    auto second = store.NextBatch(3);
    ASSERT_TRUE(second);
    EXPECT_GT(second->id, resent->id);
    EXPECT_EQ(Names(second->events), (std::vector<std::string>{"e2", "e3", "e4"}));
    store.MarkSent(second->id, "2026-12-25T10:00:02.000Z");
    EXPECT_FALSE(store.NextBatch(3));
    EXPECT_EQ(store.UnsentCount(), 0);
    // Marking events sent does not delete them; they stay in the store and still count here.
    EXPECT_EQ(store.EventCount(), 5);

    // Events logged later make a new batch with a higher id, never reusing an old one.
    store.Append(std::vector<AnalyticsRecord>{Event("late")});
    auto third = store.NextBatch(3);
    ASSERT_TRUE(third);
    EXPECT_GT(third->id, second->id);
    EXPECT_EQ(Names(third->events), (std::vector<std::string>{"late"}));
}

TEST(StoreDamage, ADamagedFileIsSetAsideAndAFreshStoreMade) {
    // These are 15 characters; with the zero byte added below they form the full 16-byte header of
    // an SQLite file. The second content thus passes for a database at first sight and is rubbish
    // only after that, while the first fails at once.
    const std::string header = "SQLite format 3";
    for (std::string content :
         {std::string("this is not a database, just some text") + std::string(5000, 'x'),
          header + '\0' + std::string(4096 * 3, '\x7f')}) {
        test::TempDir dir;
        std::string path = (dir.path() / "analytics.sqlite3").string();
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the store opens the file.
        std::ofstream(path, std::ios::binary) << content;
        AnalyticsEventStore store(log(), path, 10);
        ASSERT_TRUE(store.setAsidePath());
        EXPECT_TRUE(fs::exists(*store.setAsidePath()));
        // The same size shows the old file was kept whole, neither emptied nor rebuilt.
        EXPECT_EQ(fs::file_size(*store.setAsidePath()), content.size());
        EXPECT_EQ(store.EventCount(), 0);
        store.Append(std::vector<AnalyticsRecord>{Event("after")});
        EXPECT_EQ(store.EventCount(), 1);
    }
}

TEST_F(StoreFile, ADatabaseOfAnotherShapeIsSetAsideNotChanged) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // This is a sound database with a table of the expected name but other columns, so a check
        // for the table's name alone would take it for the store's own.
        sqlite3_exec(db, "CREATE TABLE events(what TEXT); INSERT INTO events VALUES('theirs');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    AnalyticsEventStore store(log(), path, 10);
    ASSERT_TRUE(store.setAsidePath());
    EXPECT_EQ(Query(*store.setAsidePath(), "SELECT what FROM events;"), "theirs\n");
}

TEST_F(StoreFile, ALockedStoreIsKeptAndReportedNotReplaced) {
    {
        AnalyticsEventStore store(log(), path, 10);
        store.Append(std::vector<AnalyticsRecord>{Event("kept")});
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // In WAL mode an exclusive transaction by itself still lets others read. The exclusive locking
    // mode is what keeps every other connection out.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // A lock says nothing about the file's health, so the store must throw here instead of setting
    // good data aside.
    EXPECT_THROW(AnalyticsEventStore(log(), path, 10), AnalyticsStoreError);
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    // Committing does not release the locks in exclusive locking mode; closing the connection
    // does, and the store below could not open without it.
    sqlite3_close(holder);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
    AnalyticsEventStore store(log(), path, 10);
    EXPECT_EQ(Names(store.Events()), std::vector<std::string>{"kept"});
}

TEST_F(StoreFile, AFileWrittenBeforeTheStoreSharedTheOpeningPolicyOpensWithWhatItHeld) {
    // The tables as the store made them before, with an event, a batch on the way and a
    // property, written without the store.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The rows describe a run that stopped midway: event 1 belongs to batch 3 and has no sent
        // time, and the next batch number is 4. The ids asserted below come from these values.
        ASSERT_EQ(sqlite3_exec(db, R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;
CREATE TABLE events(id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL,
                    name TEXT NOT NULL, batch INTEGER, sent TEXT);
CREATE INDEX events_unsent ON events(batch, id) WHERE sent IS NULL;
CREATE TABLE event_params(event INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
                          position INTEGER NOT NULL, name TEXT NOT NULL, value,
                          PRIMARY KEY(event, position)) WITHOUT ROWID;
CREATE TABLE user_properties(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL,
                             time TEXT NOT NULL) WITHOUT ROWID;
INSERT INTO meta VALUES('install_id', '0123456789abcdef0123456789abcdef'), ('next_batch', 4);
INSERT INTO events(time, name, batch) VALUES('2026-12-24T08:00:00.000Z', 'install_day', 3);
INSERT INTO event_params VALUES(1, 0, 'count', 1);
INSERT INTO user_properties VALUES('session_count', '1', '2026-12-24T08:00:00.000Z');
)sql",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    AnalyticsEventStore store(log(), path, 100);
    // Nothing set aside means the tables were accepted as the store's own and not taken for a
    // foreign database.
    EXPECT_FALSE(store.setAsidePath());
    EXPECT_EQ(store.installId(), "0123456789abcdef0123456789abcdef");
    auto events = store.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params, std::vector<P>{P::Integer("count", 1)});
    EXPECT_EQ(store.UserProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"session_count", "1"}}));
    // The batch that was on the way goes again under its number; the next one counts on.
    auto again = store.NextBatch(10);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, 3);
    store.MarkSent(again->id, "2026-12-25T10:00:00.000Z");
    // With batch 3 marked sent nothing is waiting, so a new event is needed before another batch
    // can form.
    store.Append(std::vector<AnalyticsRecord>{Event("app_open")});
    auto next = store.NextBatch(10);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, 4);
}

TEST_F(StoreFile, AFolderThatCannotBeWrittenFailsWithAClearError) {
    // Two folder levels are missing. SQLite creates a missing file but not the folders above it.
    std::string missing = (dir.path() / "no" / "such" / "analytics.sqlite3").string();
    try {
        AnalyticsEventStore store(log(), missing, 10);
        FAIL() << "opened " << missing;
    } catch (const AnalyticsStoreError& e) {
        // The message has to name the path, so that whoever reads the error knows which place
        // could not be opened.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pb
