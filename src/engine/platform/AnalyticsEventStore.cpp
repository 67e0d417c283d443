/*
 * Keeps analytics events, their parameters and user properties in an SQLite file until they are
 * sent, and for a while after. The constructor opens and checks the file, creates the tables and
 * reads or makes the install id. Append then adds records, NextBatch groups unsent events under a
 * batch number, and MarkSent closes that batch; until then NextBatch returns the same one. Writes
 * go through Transaction, which also reports failures and recovery to the database file object.
 */
#include "engine/platform/AnalyticsEventStore.h"

#include <sqlite3.h>

#include <random>

#include "engine/store/SqliteDatabase.h"

namespace pb {

namespace {

// Made once the file is known to be this store (or empty).
constexpr const char* kTables = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time TEXT NOT NULL,
    name TEXT NOT NULL,
    batch INTEGER,
    sent TEXT);
CREATE TABLE IF NOT EXISTS event_params(
    event INTEGER NOT NULL REFERENCES events(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value,
    PRIMARY KEY(event, position)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS user_properties(
    name TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL,
    time TEXT NOT NULL) WITHOUT ROWID;
)sql";

// Runs after kTables, whose tables the index and view refer to. SQLite obeys ON DELETE CASCADE
// only with foreign_keys on, and Append's trimming relies on it to remove parameters. The index
// covers only unsent rows, so it stays small as sent events pile up. In the view, parameters level
// 3 and score 120 read "level=3 score=120".
constexpr const char* kExtras = R"sql(
PRAGMA foreign_keys=ON;
CREATE INDEX IF NOT EXISTS events_unsent ON events(batch, id) WHERE sent IS NULL;
CREATE VIEW IF NOT EXISTS event_list AS
    SELECT e.id, e.time, e.name,
           (SELECT group_concat(name || '=' || value, ' ')
              FROM (SELECT name, value FROM event_params WHERE event = e.id ORDER BY position))
               AS params,
           e.batch, e.sent
      FROM events e;
)sql";

// Column names joined with commas, such as "key,value". A table that does not exist has no
// columns, so the result is empty. The table name is pasted into the SQL and must be one of the
// fixed names in CheckShape.
std::string Columns(sqlite3* db, const char* table) {
    std::string sql =
        std::string("SELECT ifnull(group_concat(name), '') FROM pragma_table_info('") + table +
        "');";
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        // The text belongs to the statement, so it is copied before the finalize below.
        if (text) out = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(s);
    return out;
}

/// Why `db` is not this store (another program's database); empty when it is this store or
/// still empty. Nothing is written before this says yes.
std::string CheckShape(sqlite3* db) {
    struct Table {
        const char* name;
        const char* columns;
    };
    // These lists must match the columns of kTables, in the same order. CREATE TABLE IF NOT EXISTS
    // would leave a differing table as it is, and later statements would then fail on it.
    const Table ours[] = {{"meta", "key,value"},
                          {"events", "id,time,name,batch,sent"},
                          {"event_params", "event,position,name,value"},
                          {"user_properties", "name,value,time"}};
    sqlite3_stmt* s = nullptr;
    std::string foreign;
    // Names beginning with sqlite_ are SQLite's own, such as sqlite_sequence, which AUTOINCREMENT
    // brings into being.
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite_%';",
                           -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return "its tables cannot be listed";
    }
    while (sqlite3_step(s) == SQLITE_ROW && foreign.empty()) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        bool known = false;
        for (const Table& t : ours) known = known || name == t.name;
        if (!known) foreign = name;
    }
    sqlite3_finalize(s);
    if (!foreign.empty()) return "it holds a table " + foreign + " of another program";
    for (const Table& t : ours) {
        std::string columns = Columns(db, t.name);
        // An absent table passes, since the constructor creates it afterwards.
        if (!columns.empty() && columns != t.columns)
            return std::string("its ") + t.name + " table is not of this store";
    }
    return {};
}

// 32 hexadecimal digits of 4 random bits each, 128 bits in all.
std::string NewInstallId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(device)];
    return id;
}

}  // namespace

/// A prepared statement, finalized when it goes.
class AnalyticsEventStore::Statement {
  public:
    // The destructor does not run when a constructor throws, so the failure path finalizes by
    // itself. The error text is copied first because later SQLite calls may replace it.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
            std::string error = sqlite3_errmsg(db);
            sqlite3_finalize(s_);
            throw AnalyticsStoreError("analytics store statement failed: " + error);
        }
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The Bind overloads return the statement so that calls can be chained. Parameter numbers
    // start at 1, while the column numbers of the readers below start at 0.
    Statement& Bind(int i, long long v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Statement& Bind(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    Statement& Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the view may point at a temporary.
        // The length is passed because a view need not end in a zero byte.
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, const AnalyticsParameter::Value& v) {
        // Binding by the held type keeps numbers as numbers in the file, which lets Value restore
        // the same type later.
        if (const auto* n = std::get_if<std::int64_t>(&v))
            return Bind(i, static_cast<long long>(*n));
        if (const auto* d = std::get_if<double>(&v)) return Bind(i, *d);
        return Bind(i, std::string_view(std::get<std::string>(v)));
    }
    /// True for a row, false when done; throws on an error.
    bool Step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw AnalyticsStoreError(std::string("analytics store: ") + sqlite3_errmsg(db_));
    }
    /// Runs a statement that returns no rows, ready to run again.
    void Run() {
        // Reset keeps the bound values, so a caller in a loop must bind every parameter again
        // before the next Run. It also ends the statement, which would otherwise stay active until
        // destroyed.
        Step();
        Reset();
    }
    void Reset() { sqlite3_reset(s_); }
    long long Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(s_, col);
        // The text is fetched before its byte count, the order SQLite asks for, as fetching may
        // convert the value. NULL becomes an empty string.
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(s_, col)))
                 : std::string();
    }
    // The value column of event_params has no declared type, so SQLite stores what was bound: the
    // integer 3 comes back as an integer and 3.0 as a double.
    AnalyticsParameter::Value Value(int col) const {
        switch (sqlite3_column_type(s_, col)) {
            case SQLITE_INTEGER:
                return static_cast<std::int64_t>(Int(col));
            case SQLITE_FLOAT:
                return sqlite3_column_double(s_, col);
            default:
                return Text(col);
        }
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// Throws AnalyticsStoreError when the file cannot be opened or written, so a constructed store has
// its tables and install id. At least one event is kept: a limit of 0 would make Append's trim
// delete even the newest.
AnalyticsEventStore::AnalyticsEventStore(Log& log, std::string path, long long maxEvents,
                                         std::chrono::milliseconds lockWait)
    : path_(std::move(path)), maxEvents_(maxEvents < 1 ? 1 : maxEvents) {
    SqliteDatabase::Options options;
    options.path = path_;
    options.what = "analytics events";
    options.checkSchema = CheckShape;
    options.lockWait = lockWait;
    // The worker is the one waiting on a write, never a frame.
    options.writeWait = std::chrono::milliseconds(1000);
    try {
        file_ = std::make_unique<SqliteDatabase>(log, std::move(options));
    } catch (const std::exception& e) {
        throw AnalyticsStoreError("the analytics store " + path_ + ": " + e.what());
    }
    // A file kept for a passing fault is left alone: analytics stay off for this run.
    if (!file_->onFile() || !file_->persistent())
        throw AnalyticsStoreError(
            "the analytics store " + path_ + " cannot be written (" +
            std::string(DescribeDbProblem(file_->problem())) +
            (file_->problemDetail().empty() ? "" : ": " + file_->problemDetail()) + ")");
    try {
        Exec(kTables);
        Exec(kExtras);
        // The look-up and the insert share one write transaction, so two processes opening a new
        // file cannot each store an id. When the id exists, the early return only leaves the
        // lambda and the transaction still commits.
        Transaction([&] {
            Statement get(db(), "SELECT value FROM meta WHERE key = 'install_id';");
            if (get.Step()) {
                installId_ = get.Text(0);
                return;
            }
            installId_ = NewInstallId();
            Statement put(db(), "INSERT INTO meta(key, value) VALUES('install_id', ?1);");
            put.Bind(1, std::string_view(installId_)).Run();
        });
    } catch (const AnalyticsStoreError& e) {
        throw AnalyticsStoreError("the analytics store " + path_ + ": " + e.what());
    }
}

AnalyticsEventStore::~AnalyticsEventStore() = default;

sqlite3* AnalyticsEventStore::db() const { return file_->handle(); }

const std::optional<std::string>& AnalyticsEventStore::setAsidePath() const {
    return file_->setAsidePath();
}

void AnalyticsEventStore::Exec(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db(), sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // The message may be null, in which case the code's general text is used. It is SQLite's
        // memory and is freed after copying.
        std::string error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        throw AnalyticsStoreError("analytics store: " + error);
    }
}

// Runs `write` as all or nothing and rethrows its failure. IMMEDIATE takes the write lock at once,
// so what `write` reads cannot be changed by another connection before it writes. Calls must not
// be nested, as SQLite refuses a BEGIN inside a transaction. Statements made inside `write` are
// finalized when it returns, before the COMMIT.
template <class F>
void AnalyticsEventStore::Transaction(F write) {
    try {
        Exec("BEGIN IMMEDIATE;");
    } catch (const AnalyticsStoreError& e) {
        // No ROLLBACK here, since no transaction was opened.
        file_->NoteWriteFailure(sqlite3_extended_errcode(db()), e.what());
        throw;
    }
    try {
        write();
        Exec("COMMIT;");
    } catch (const AnalyticsStoreError& e) {
        // Read before the ROLLBACK, which would overwrite it.
        int code = sqlite3_extended_errcode(db());
        // Called directly instead of through Exec, so that a failing ROLLBACK cannot replace the
        // original error. SQLite may have rolled back already, for instance on a full disk.
        sqlite3_exec(db(), "ROLLBACK;", nullptr, nullptr, nullptr);
        file_->NoteWriteFailure(code, e.what());
        throw;
    }
    if (file_->problem() != DbProblem::None) file_->NoteSaved();
}

// True at once while no problem is noted. Otherwise a reconnect is tried, but only when a retry is
// due, so frequent calls stay cheap during a fault.
bool AnalyticsEventStore::ReadyToWrite() {
    if (file_->problem() == DbProblem::None) return true;
    return file_->RetryDue() && file_->Reconnect();
}

// Stores all records or none. An empty list opens no transaction.
void AnalyticsEventStore::Append(std::span<const AnalyticsRecord> records) {
    if (records.empty()) return;
    Transaction([&] {
        sqlite3* d = db();
        Statement event(d, "INSERT INTO events(time, name) VALUES(?1, ?2);");
        Statement param(d,
                        "INSERT INTO event_params(event, position, name, value) "
                        "VALUES(?1, ?2, ?3, ?4);");
        // One row per property name: a later value replaces the earlier one together with its
        // time.
        Statement property(d,
                           "INSERT INTO user_properties(name, value, time) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(name) DO UPDATE SET value = excluded.value, "
                           "time = excluded.time;");
        for (const AnalyticsRecord& r : records) {
            if (r.kind == AnalyticsRecord::Kind::UserProperty) {
                property.Bind(1, std::string_view(r.name))
                    .Bind(2, std::string_view(r.value))
                    .Bind(3, std::string_view(r.time))
                    .Run();
                continue;
            }
            event.Bind(1, std::string_view(r.time)).Bind(2, std::string_view(r.name)).Run();
            // The id SQLite has just given to the event; it ties the parameters below to it, and
            // their index keeps their order.
            long long id = sqlite3_last_insert_rowid(d);
            for (size_t i = 0; i < r.params.size(); ++i)
                param.Bind(1, id)
                    .Bind(2, static_cast<long long>(i))
                    .Bind(3, std::string_view(r.params[i].name))
                    .Bind(4, r.params[i].value)
                    .Run();
        }
        // Keeps the newest maxEvents_ events, sent or not. With a limit of 3 and ids 1 to 5,
        // OFFSET 3 from the top finds id 2, so 1 and 2 are deleted. With 3 events or fewer the
        // subquery is NULL and nothing matches.
        Statement trim(d,
                       "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC "
                       "LIMIT 1 OFFSET ?1);");
        trim.Bind(1, maxEvents_).Run();
    });
}

// `sql` must select id, time and name in that order, taking `arg` as ?1 and `limit` as ?2; a limit
// of -1 means no limit. Parameters are read in a second pass, with one statement reset between
// events.
std::vector<AnalyticsEventStore::StoredEvent> AnalyticsEventStore::SelectEvents(
    const char* sql, long long arg, long long limit) const {
    sqlite3* db = this->db();
    Statement select(db, sql);
    select.Bind(1, arg).Bind(2, limit);
    std::vector<StoredEvent> events;
    while (select.Step()) events.push_back({select.Int(0), select.Text(1), select.Text(2), {}});
    Statement params(db,
                     "SELECT name, value FROM event_params WHERE event = ?1 ORDER BY position;");
    for (StoredEvent& e : events) {
        params.Bind(1, e.id);
        while (params.Step()) e.params.push_back({params.Text(0), params.Value(1)});
        params.Reset();
    }
    return events;
}

// Returns the oldest batch not yet marked as sent, or else makes a new one from the oldest
// unbatched events. Empty when nothing waits. `maxEvents` limits new batches only and is taken as
// at least 1.
std::optional<AnalyticsEventStore::Batch> AnalyticsEventStore::NextBatch(int maxEvents) {
    sqlite3* db = this->db();
    {
        // A batch given out before (perhaps by a run that was killed) goes again as it was.
        Statement open(db,
                       "SELECT batch FROM events WHERE sent IS NULL AND batch IS NOT NULL "
                       "ORDER BY batch, id LIMIT 1;");
        if (open.Step()) {
            long long id = open.Int(0);
            return Batch{id, SelectEvents("SELECT id, time, name FROM events WHERE batch = ?1 "
                                          "AND sent IS NULL ORDER BY id LIMIT ?2;",
                                          id, -1)};
        }
    }
    std::optional<Batch> result;
    Transaction([&] {
        std::vector<StoredEvent> events = SelectEvents(
            "SELECT id, time, name FROM events WHERE sent IS NULL AND batch IS NULL "
            "AND id > ?1 ORDER BY id LIMIT ?2;",
            0, maxEvents < 1 ? 1 : maxEvents);
        // Commits an unchanged file and leaves the result empty.
        if (events.empty()) return;
        // The first batch is number 1, and meta then holds 2 for the next. Saving the counter in
        // the same transaction as the marks means a number is used up only if its events carry it.
        long long id = 1;
        {
            Statement next(db, "SELECT value FROM meta WHERE key = 'next_batch';");
            if (next.Step()) id = next.Int(0);
        }
        Statement save(db,
                       "INSERT INTO meta(key, value) VALUES('next_batch', ?1) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
        save.Bind(1, id + 1).Run();
        // The selection took the lowest matching ids, so the range with the same conditions hits
        // exactly those rows. With 4, 5 and 6 waiting and a limit of 2, it marks 4 to 5.
        Statement mark(db,
                       "UPDATE events SET batch = ?1 WHERE id BETWEEN ?2 AND ?3 "
                       "AND sent IS NULL AND batch IS NULL;");
        mark.Bind(1, id).Bind(2, events.front().id).Bind(3, events.back().id).Run();
        // Set before the COMMIT, yet a failed COMMIT throws out of NextBatch, so an unsaved batch
        // is not handed out.
        result = Batch{id, std::move(events)};
    });
    return result;
}

// Events stay in the file with their sending time until trimmed. Repeating the call changes
// nothing, because rows already marked no longer match.
void AnalyticsEventStore::MarkSent(long long batchId, std::string_view time) {
    Transaction([&] {
        Statement mark(db(), "UPDATE events SET sent = ?2 WHERE batch = ?1 AND sent IS NULL;");
        mark.Bind(1, batchId).Bind(2, time).Run();
    });
}

std::vector<std::pair<std::string, std::string>> AnalyticsEventStore::UserProperties() const {
    Statement select(db(), "SELECT name, value FROM user_properties ORDER BY name;");
    std::vector<std::pair<std::string, std::string>> out;
    while (select.Step()) out.emplace_back(select.Text(0), select.Text(1));
    return out;
}

// Counts sent events too, as long as they have not been trimmed.
long long AnalyticsEventStore::EventCount() const {
    Statement count(db(), "SELECT count(*) FROM events;");
    return count.Step() ? count.Int(0) : 0;
}

// Includes events in a batch that was given out but not yet marked as sent.
long long AnalyticsEventStore::UnsentCount() const {
    Statement count(db(), "SELECT count(*) FROM events WHERE sent IS NULL;");
    return count.Step() ? count.Int(0) : 0;
}

// All stored events, oldest first. Ids start at 1, so the bound of 0 excludes none.
std::vector<AnalyticsEventStore::StoredEvent> AnalyticsEventStore::Events() const {
    return SelectEvents("SELECT id, time, name FROM events WHERE id > ?1 ORDER BY id LIMIT ?2;", 0,
                        -1);
}

}  // namespace pb
