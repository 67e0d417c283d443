#pragma once
// The persistent key-value store: integers and strings under string keys, in SQLite
// (<data-dir>/prefs.sqlite3, table prefs). Each set is its own committed transaction in WAL
// mode, so a process that is killed loses no acknowledged write.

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
    /// is not this database is renamed aside with a timestamp, reported as an error line, and
    /// replaced by a fresh store; when it cannot even be moved, the run goes on with an
    /// in-memory store (also reported). Throws StoreError only when no store can be made.
    Store(Log& log, std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// A store that lives in memory only (unit tests).
    static std::unique_ptr<Store> InMemory(Log& log);

    /// The path asked for (":memory:" for an in-memory store).
    const std::string& path() const { return path_; }
    /// False when the values are not saved to a file (in-memory, or the fallback above).
    bool persistent() const { return persistent_; }
    /// Where a damaged file was moved, when one was.
    const std::optional<std::string>& setAsidePath() const { return setAside_; }

    /// The integer under `key`; `def` when absent, stored as text, or outside 32 bits.
    int GetInt(std::string_view key, int def = 0) const;
    /// The text under `key`; `def` when absent or stored as an integer.
    std::string GetString(std::string_view key, std::string def = "") const;
    bool HasKey(std::string_view key) const;
    /// Each write is committed before it returns. Throw StoreError when the write fails.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    /// SQLite's full integrity check of the open database; true when it reports "ok". Problems
    /// are written to the log.
    bool IntegrityCheck() const;

    /// Test hook: every following write fails with StoreError.
    void SetFailWrites(bool fail) { failWrites_ = fail; }

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    /// Opens `path` and checks that it is this database; on failure `error` says why.
    bool OpenAt(const std::string& path, std::string& error);
    void Close();
    void SetAsideAndReopen(const std::string& error);
    Statement Prepare(const char* sql) const;
    void CheckWritable(std::string_view key) const;
    void Step(sqlite3_stmt* statement, std::string_view what, std::string_view key);

    Log& log_;
    std::string path_;
    bool persistent_ = true;
    std::optional<std::string> setAside_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    Statement get_, set_, del_;
    bool failWrites_ = false;
};

}  // namespace pb
