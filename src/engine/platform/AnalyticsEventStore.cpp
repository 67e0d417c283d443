#include "engine/platform/AnalyticsEventStore.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <random>

namespace pb {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time TEXT NOT NULL,
    name TEXT NOT NULL,
    batch INTEGER,
    sent TEXT);
CREATE INDEX IF NOT EXISTS events_unsent ON events(batch, id) WHERE sent IS NULL;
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
CREATE VIEW IF NOT EXISTS event_list AS
    SELECT e.id, e.time, e.name,
           (SELECT group_concat(name || '=' || value, ' ')
              FROM (SELECT name, value FROM event_params WHERE event = e.id ORDER BY position))
               AS params,
           e.batch, e.sent
      FROM events e;
)sql";

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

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

    Statement& Bind(int i, long long v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Statement& Bind(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    Statement& Bind(int i, std::string_view v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, const AnalyticsParameter::Value& v) {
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
        Step();
        Reset();
    }
    void Reset() { sqlite3_reset(s_); }
    long long Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        const unsigned char* t = sqlite3_column_text(s_, col);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(s_, col)))
                 : std::string();
    }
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

void AnalyticsEventStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

AnalyticsEventStore::AnalyticsEventStore(std::string path, long long maxEvents)
    : path_(std::move(path)), maxEvents_(maxEvents < 1 ? 1 : maxEvents) {
    std::string error;
    bool damaged = false;
    if (Open(error, damaged)) return;
    db_.reset();
    if (!damaged) throw AnalyticsStoreError("the analytics store " + path_ + ": " + error);
    SetAside(error);
    if (!Open(error, damaged)) {
        db_.reset();
        throw AnalyticsStoreError("the analytics store " + path_ + " cannot be made: " + error);
    }
}

AnalyticsEventStore::~AnalyticsEventStore() = default;

void AnalyticsEventStore::SetAside(const std::string& error) {
    std::string base = path_ + ".broken-" + Timestamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec)
        throw AnalyticsStoreError("the analytics store " + path_ + " is damaged (" + error +
                                  ") and cannot be moved aside: " + ec.message());
    // Its journal goes with it, or SQLite would apply it to the fresh file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path_ + suffix, ignored))
            std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
    }
    setAside_ = aside;
}

void AnalyticsEventStore::Exec(const char* sql) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::string error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        throw AnalyticsStoreError("analytics store: " + error);
    }
}

bool AnalyticsEventStore::Open(std::string& error, bool& damaged) {
    damaged = false;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 1000);
    auto fail = [&](int code, std::string text) {
        int primary = code & 0xff;
        damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        error = std::move(text);
        return false;
    };
    char* msg = nullptr;
    rc = sqlite3_exec(raw,
                      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                      "PRAGMA foreign_keys=ON;",
                      nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::string text = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return fail(sqlite3_extended_errcode(raw), text);
    }
    bool healthy = false;
    rc = sqlite3_exec(
        raw, "PRAGMA quick_check;",
        [](void* out, int, char** values, char**) {
            *static_cast<bool*>(out) = values[0] && std::string_view(values[0]) == "ok";
            return 0;
        },
        &healthy, &msg);
    if (rc != SQLITE_OK || !healthy) {
        std::string text = msg ? msg : rc != SQLITE_OK ? sqlite3_errstr(rc) : "damaged";
        sqlite3_free(msg);
        return fail(rc != SQLITE_OK ? sqlite3_extended_errcode(raw) : SQLITE_CORRUPT, text);
    }
    try {
        Exec("BEGIN IMMEDIATE;");
        // Another database that merely shares a table name is not ours.
        {
            Statement columns(raw,
                              "SELECT ifnull(group_concat(name), '') FROM "
                              "pragma_table_info('events');");
            std::string names = columns.Step() ? columns.Text(0) : "";
            if (!names.empty() && names != "id,time,name,batch,sent") {
                Exec("ROLLBACK;");
                return fail(SQLITE_NOTADB, "its events table is not of this store");
            }
        }
        Exec(kSchema);
        Statement get(raw, "SELECT value FROM meta WHERE key = 'install_id';");
        if (get.Step()) {
            installId_ = get.Text(0);
        } else {
            installId_ = NewInstallId();
            Statement put(raw, "INSERT INTO meta(key, value) VALUES('install_id', ?1);");
            put.Bind(1, std::string_view(installId_)).Run();
        }
        Exec("COMMIT;");
    } catch (const AnalyticsStoreError& e) {
        sqlite3_exec(raw, "ROLLBACK;", nullptr, nullptr, nullptr);
        return fail(sqlite3_extended_errcode(raw), e.what());
    }
    return true;
}

void AnalyticsEventStore::Append(std::span<const AnalyticsRecord> records) {
    if (records.empty()) return;
    sqlite3* db = db_.get();
    Exec("BEGIN IMMEDIATE;");
    try {
        Statement event(db, "INSERT INTO events(time, name) VALUES(?1, ?2);");
        Statement param(db,
                        "INSERT INTO event_params(event, position, name, value) "
                        "VALUES(?1, ?2, ?3, ?4);");
        Statement property(db,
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
            long long id = sqlite3_last_insert_rowid(db);
            for (size_t i = 0; i < r.params.size(); ++i)
                param.Bind(1, id)
                    .Bind(2, static_cast<long long>(i))
                    .Bind(3, std::string_view(r.params[i].name))
                    .Bind(4, r.params[i].value)
                    .Run();
        }
        Statement trim(db,
                       "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC "
                       "LIMIT 1 OFFSET ?1);");
        trim.Bind(1, maxEvents_).Run();
        Exec("COMMIT;");
    } catch (const AnalyticsStoreError&) {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<AnalyticsEventStore::StoredEvent> AnalyticsEventStore::SelectEvents(
    const char* sql, long long arg, long long limit) const {
    sqlite3* db = db_.get();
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

std::optional<AnalyticsEventStore::Batch> AnalyticsEventStore::NextBatch(int maxEvents) {
    sqlite3* db = db_.get();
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
    Exec("BEGIN IMMEDIATE;");
    try {
        std::vector<StoredEvent> events = SelectEvents(
            "SELECT id, time, name FROM events WHERE sent IS NULL AND batch IS NULL "
            "AND id > ?1 ORDER BY id LIMIT ?2;",
            0, maxEvents < 1 ? 1 : maxEvents);
        if (events.empty()) {
            Exec("COMMIT;");
            return std::nullopt;
        }
        long long id = 1;
        {
            Statement next(db, "SELECT value FROM meta WHERE key = 'next_batch';");
            if (next.Step()) id = next.Int(0);
        }
        Statement save(db,
                       "INSERT INTO meta(key, value) VALUES('next_batch', ?1) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
        save.Bind(1, id + 1).Run();
        Statement mark(db,
                       "UPDATE events SET batch = ?1 WHERE id BETWEEN ?2 AND ?3 "
                       "AND sent IS NULL AND batch IS NULL;");
        mark.Bind(1, id).Bind(2, events.front().id).Bind(3, events.back().id).Run();
        Exec("COMMIT;");
        return Batch{id, std::move(events)};
    } catch (const AnalyticsStoreError&) {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        throw;
    }
}

void AnalyticsEventStore::MarkSent(long long batchId, std::string_view time) {
    Statement mark(db_.get(), "UPDATE events SET sent = ?2 WHERE batch = ?1 AND sent IS NULL;");
    mark.Bind(1, batchId).Bind(2, time).Run();
}

std::vector<std::pair<std::string, std::string>> AnalyticsEventStore::UserProperties() const {
    Statement select(db_.get(), "SELECT name, value FROM user_properties ORDER BY name;");
    std::vector<std::pair<std::string, std::string>> out;
    while (select.Step()) out.emplace_back(select.Text(0), select.Text(1));
    return out;
}

long long AnalyticsEventStore::EventCount() const {
    Statement count(db_.get(), "SELECT count(*) FROM events;");
    return count.Step() ? count.Int(0) : 0;
}

long long AnalyticsEventStore::UnsentCount() const {
    Statement count(db_.get(), "SELECT count(*) FROM events WHERE sent IS NULL;");
    return count.Step() ? count.Int(0) : 0;
}

std::vector<AnalyticsEventStore::StoredEvent> AnalyticsEventStore::Events() const {
    return SelectEvents("SELECT id, time, name FROM events WHERE id > ?1 ORDER BY id LIMIT ?2;", 0,
                        -1);
}

}  // namespace pb
