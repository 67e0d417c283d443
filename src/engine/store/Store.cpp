#include "engine/store/Store.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>

#include "engine/platform/Log.h"

namespace pb {

namespace {

constexpr const char* kMemory = ":memory:";

/// Rewinds a statement after use so the next call starts clean, even on an early return.
class StatementUse {
  public:
    StatementUse(sqlite3_stmt* s, std::string_view key) : s_(s) {
        sqlite3_bind_text(s_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* s_;
};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

/// "<path>.broken-<UTC time>", with a counter when that name is already taken.
std::string AsideName(const std::string& path) {
    std::string base = path + ".broken-" + Timestamp();
    std::string name = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

void Store::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }
void Store::StmtFinalizer::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

Store::Store(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    persistent_ = path_ != kMemory;
    std::string error;
    if (OpenAt(path_, error)) return;
    Close();
    if (!persistent_) throw StoreError("cannot create an in-memory store: " + error);
    SetAsideAndReopen(error);
}

Store::~Store() { Close(); }

std::unique_ptr<Store> Store::InMemory(Log& log) { return std::make_unique<Store>(log, kMemory); }

void Store::Close() {
    get_.reset();
    set_.reset();
    del_.reset();
    db_.reset();
}

void Store::SetAsideAndReopen(const std::string& error) {
    // The damaged file is kept for inspection, never overwritten in place; its journal files go
    // with it so that SQLite does not apply them to the fresh database.
    std::string aside = AsideName(path_);
    std::error_code ec;
    bool exists = std::filesystem::exists(path_, ec);
    if (exists) std::filesystem::rename(path_, aside, ec);
    if (!exists || ec) {
        log_.Error("the store " + path_ +
                   (exists ? " could not be read (" + error + ") and could not be moved aside (" +
                                 ec.message() + ")"
                           : " cannot be created (" + error + ")") +
                   "; progress of this run will not be saved");
        persistent_ = false;
        std::string memoryError;
        if (!OpenAt(kMemory, memoryError))
            throw StoreError("cannot create a store: " + memoryError);
        return;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path_ + suffix, ignored))
            std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
    }
    setAside_ = aside;
    log_.Error("the store " + path_ + " could not be read (" + error + "); it was moved to " +
               aside + " and a fresh store was made");
    std::string freshError;
    if (!OpenAt(path_, freshError)) {
        Close();
        throw StoreError("cannot create the store " + path_ + ": " + freshError);
    }
}

bool Store::OpenAt(const std::string& path, std::string& error) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_.get(), 2000);
    auto exec = [&](const char* sql) {
        char* msg = nullptr;
        int result = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &msg);
        if (result != SQLITE_OK) {
            error = msg ? msg : sqlite3_errstr(result);
            sqlite3_free(msg);
            return false;
        }
        return true;
    };
    // The first statement reads the header: a file that is no SQLite database fails here.
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) return false;

    // A damaged database would fail later, one read at a time; find out now while the file can
    // still be set aside. The prefs database is small, so the check is quick.
    bool healthy = false;
    char* msg = nullptr;
    rc = sqlite3_exec(
        db_.get(), "PRAGMA quick_check;",
        [](void* out, int, char** values, char**) {
            *static_cast<bool*>(out) = values[0] && std::string_view(values[0]) == "ok";
            return 0;
        },
        &healthy, &msg);
    if (rc != SQLITE_OK || !healthy) {
        error = msg ? msg : rc != SQLITE_OK ? sqlite3_errstr(rc) : "the database is damaged";
        sqlite3_free(msg);
        return false;
    }

    if (!exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
              "WITHOUT ROWID;"))
        return false;
    // Some other database that happens to have a prefs table of another shape is not ours.
    Statement columns = Prepare("SELECT group_concat(name) FROM pragma_table_info('prefs');");
    const unsigned char* names = nullptr;
    if (columns && sqlite3_step(columns.get()) == SQLITE_ROW)
        names = sqlite3_column_text(columns.get(), 0);
    if (!names || std::string_view(reinterpret_cast<const char*>(names)) != "key,value") {
        error = "the prefs table has other columns than key and value";
        return false;
    }
    columns.reset();

    get_ = Prepare("SELECT value FROM prefs WHERE key = ?1;");
    set_ = Prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    del_ = Prepare("DELETE FROM prefs WHERE key = ?1;");
    if (!get_ || !set_ || !del_) {
        error = sqlite3_errmsg(db_.get());
        return false;
    }
    return true;
}

Store::Statement Store::Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Statement(s);
}

int Store::GetInt(std::string_view key, int def) const {
    StatementUse use(get_.get(), key);
    if (sqlite3_step(get_.get()) != SQLITE_ROW) return def;
    if (sqlite3_column_type(get_.get(), 0) != SQLITE_INTEGER) return def;
    sqlite3_int64 v = sqlite3_column_int64(get_.get(), 0);
    // Values are 32-bit; a wider one (edited by hand) would be silently cut to another number.
    if (v < INT_MIN || v > INT_MAX) return def;
    return static_cast<int>(v);
}

std::string Store::GetString(std::string_view key, std::string def) const {
    StatementUse use(get_.get(), key);
    if (sqlite3_step(get_.get()) != SQLITE_ROW) return def;
    if (sqlite3_column_type(get_.get(), 0) != SQLITE_TEXT) return def;
    const unsigned char* text = sqlite3_column_text(get_.get(), 0);
    int n = sqlite3_column_bytes(get_.get(), 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
}

bool Store::HasKey(std::string_view key) const {
    StatementUse use(get_.get(), key);
    return sqlite3_step(get_.get()) == SQLITE_ROW;
}

void Store::CheckWritable(std::string_view key) const {
    if (failWrites_)
        throw StoreError("store write of " + std::string(key) + " refused (test hook)");
}

void Store::Step(sqlite3_stmt* statement, std::string_view what, std::string_view key) {
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw StoreError("store " + std::string(what) + " of " + std::string(key) +
                         " failed: " + sqlite3_errmsg(db_.get()));
}

void Store::SetInt(std::string_view key, int value) {
    CheckWritable(key);
    StatementUse use(set_.get(), key);
    sqlite3_bind_int64(set_.get(), 2, value);
    Step(set_.get(), "write", key);
}

void Store::SetString(std::string_view key, std::string_view value) {
    CheckWritable(key);
    StatementUse use(set_.get(), key);
    sqlite3_bind_text(set_.get(), 2, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    Step(set_.get(), "write", key);
}

void Store::DeleteKey(std::string_view key) {
    CheckWritable(key);
    StatementUse use(del_.get(), key);
    Step(del_.get(), "delete", key);
}

bool Store::IntegrityCheck() const {
    std::string report;
    char* msg = nullptr;
    int rc = sqlite3_exec(
        db_.get(), "PRAGMA integrity_check;",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (!text.empty()) text += "; ";
            text += values[0] ? values[0] : "";
            return 0;
        },
        &report, &msg);
    if (rc != SQLITE_OK) {
        log_.Error("integrity check of the store " + path_ +
                   " failed: " + (msg ? msg : sqlite3_errstr(rc)));
        sqlite3_free(msg);
        return false;
    }
    if (report != "ok") {
        log_.Error("integrity check of the store " + path_ + ": " + report);
        return false;
    }
    return true;
}

}  // namespace pb
