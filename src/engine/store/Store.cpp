#include "engine/store/Store.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/platform/Log.h"

namespace pb {

namespace {
struct StmtReset {
    sqlite3_stmt* s;
    ~StmtReset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
}  // namespace

Store::Store(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    std::string error;
    if (OpenAt(path_, error)) return;
    if (path_ == ":memory:") throw StoreError("cannot create an in-memory store: " + error);
    Close();
    // Keep the damaged file for inspection and start fresh: progress elsewhere is never
    // overwritten in place.
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = path_ + ".broken-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path_ + suffix, aside + suffix, ec);
    }
    if (!ec || !std::filesystem::exists(path_)) setAside_ = aside;
    log_.Error("the store " + path_ + " could not be read (" + error + "); it was moved to " + aside +
               " and a fresh store was made");
    std::string error2;
    if (!OpenAt(path_, error2)) {
        Close();
        throw StoreError("cannot create the store " + path_ + ": " + error2);
    }
}

Store::~Store() { Close(); }

void Store::Close() {
    sqlite3_finalize(get_);
    sqlite3_finalize(set_);
    sqlite3_finalize(del_);
    get_ = set_ = del_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Store::OpenAt(const std::string& path, std::string& error) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";
    char* msg = nullptr;
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    // A file that is some other SQLite database with a different prefs table is not ours.
    rc = sqlite3_exec(db_, "SELECT key, value FROM prefs LIMIT 1;", nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    get_ = Prepare("SELECT value FROM prefs WHERE key = ?1;");
    set_ = Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    del_ = Prepare("DELETE FROM prefs WHERE key = ?1;");
    if (!get_ || !set_ || !del_) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

sqlite3_stmt* Store::Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) return nullptr;
    return s;
}

int Store::GetInt(std::string_view key, int def) const {
    StmtReset r{get_};
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(get_) != SQLITE_ROW) return def;
    if (sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return def;
    sqlite3_int64 v = sqlite3_column_int64(get_, 0);
    return static_cast<int>(v);
}

std::string Store::GetString(std::string_view key, std::string def) const {
    StmtReset r{get_};
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(get_) != SQLITE_ROW) return def;
    if (sqlite3_column_type(get_, 0) != SQLITE_TEXT) return def;
    const unsigned char* text = sqlite3_column_text(get_, 0);
    int n = sqlite3_column_bytes(get_, 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
}

bool Store::HasKey(std::string_view key) const {
    StmtReset r{get_};
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(get_) == SQLITE_ROW;
}

void Store::SetInt(std::string_view key, int value) {
    if (failWrites_) throw StoreError("store write refused (test hook)");
    StmtReset r{set_};
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(set_, 2, value);
    if (sqlite3_step(set_) != SQLITE_DONE)
        throw StoreError("store write of " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
}

void Store::SetString(std::string_view key, std::string_view value) {
    if (failWrites_) throw StoreError("store write refused (test hook)");
    StmtReset r{set_};
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(set_) != SQLITE_DONE)
        throw StoreError("store write of " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
}

void Store::DeleteKey(std::string_view key) {
    if (failWrites_) throw StoreError("store write refused (test hook)");
    StmtReset r{del_};
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(del_) != SQLITE_DONE)
        throw StoreError("store delete of " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
}

}  // namespace pb
