#pragma once
// The persistent key-value store: integers and strings under string keys, in SQLite
// (<data-dir>/prefs.sqlite3, table prefs). Each set is its own committed transaction.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pb {

class Log;

/// A failed store operation (disk full, file gone read-only...).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    /// Opens or creates the store at `path`; ":memory:" makes an in-memory store. A file that
    /// is not this database is renamed aside with a timestamp, reported, and replaced by a
    /// fresh store. Throws StoreError only when no store at all can be made.
    Store(Log& log, std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static std::unique_ptr<Store> InMemory(Log& log) { return std::make_unique<Store>(log, ":memory:"); }

    const std::string& path() const { return path_; }
    /// Where a damaged file was moved, when one was.
    const std::optional<std::string>& setAsidePath() const { return setAside_; }

    /// The integer under `key`; `def` when absent or stored as text.
    int GetInt(std::string_view key, int def = 0) const;
    /// The text under `key`; `def` when absent or stored as an integer.
    std::string GetString(std::string_view key, std::string def = "") const;
    bool HasKey(std::string_view key) const;
    /// Throw StoreError when the write fails.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    /// Test hook: every following write fails with StoreError.
    void SetFailWrites(bool fail) { failWrites_ = fail; }

private:
    bool OpenAt(const std::string& path, std::string& error);
    void Close();
    sqlite3_stmt* Prepare(const char* sql) const;

    Log& log_;
    std::string path_;
    std::optional<std::string> setAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    bool failWrites_ = false;
};

}  // namespace pb
