#pragma once
// The persistent key-value store: integers and strings under string keys, in SQLite
// (<data-dir>/prefs.sqlite3, table prefs). Each set is its own committed transaction in WAL
// mode, so a process that is killed loses no acknowledged write. The values are also held in
// memory: reads never touch the disk, and a write the file cannot take (lock, read-only
// folder, full disk, I/O error) is kept there, reported once, and written when the file takes
// writes again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/store/SqliteDatabase.h"

struct sqlite3_stmt;

namespace pb {

class Log;

/// No store can be made at all (not even in memory).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    struct Options {
        /// How long opening waits for another program's lock before reading the values.
        std::chrono::milliseconds lockWait{2000};
        /// First wait before failed writes are tried again (doubles up to 30 s).
        std::chrono::milliseconds firstRetry{1000};
        /// SQLite VFS name; empty: the default (tests inject faults with their own).
        std::string vfs;
    };

    /// Opens or creates the store at `path`; ":memory:" makes an in-memory store. Only a
    /// damaged file is renamed aside with a timestamp, reported, and replaced by a fresh store;
    /// any other fault keeps the file and plays with its values (see the file comment).
    /// Throws StoreError only when no store can be made.
    Store(Log& log, std::string path);
    Store(Log& log, std::string path, Options options);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// A store that lives in memory only (unit tests).
    static std::unique_ptr<Store> InMemory(Log& log);

    /// The path asked for (":memory:" for an in-memory store).
    const std::string& path() const { return db_->path(); }
    /// False when the values are never saved to a file (in-memory).
    bool persistent() const { return db_->persistent(); }
    /// Where a damaged file was moved, when one was.
    const std::optional<std::string>& setAsidePath() const { return db_->setAsidePath(); }
    /// True while every value is in the file; false while writes wait for a fault to clear.
    bool saving() const { return db_->problem() == DbProblem::None; }
    /// What keeps the values from the file now (None while they are saved).
    DbProblem problem() const { return db_->problem(); }
    /// How many changed keys wait to be written.
    std::size_t unsavedCount() const { return unsaved_.size(); }

    /// The integer under `key`; `def` when absent, of another kind, or outside 32 bits (a
    /// value of the wrong kind is reported once per key).
    int GetInt(std::string_view key, int def = 0) const;
    /// The text under `key`; `def` when absent or stored as an integer.
    std::string GetString(std::string_view key, std::string def = "") const;
    bool HasKey(std::string_view key) const;
    /// Each write takes effect at once for reads and is committed to the file before it
    /// returns; false when the file could not take it (it is kept and written later).
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);

    /// Called by the frame loop: writes what waits when its retry is due. Cheap otherwise.
    void Service();
    /// Tries to write what waits now, whatever the retry wait; true when nothing waits.
    bool Flush();

    /// Called once per fault episode with a line for the player.
    /// A fault found while opening is delivered as soon as the listener is set.
    void SetUnsavedListener(std::function<void(const std::string&)> listener);

    /// SQLite's full integrity check of the open database; true when it reports "ok". Problems
    /// are written to the log.
    bool IntegrityCheck() const { return db_->IntegrityCheck(); }

  private:
    using Value = std::variant<std::int64_t, std::string>;
    struct Entry {
        Value value;
        /// A read of the wrong kind was reported already.
        mutable bool reported = false;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    void Load();
    void PrepareStatements();
    /// Writes one change (nullopt: delete) to the file; the SQLite result code.
    int WriteOne(std::string_view key, const std::optional<Value>& value);
    /// A change to the file, or kept for later when the file cannot take it.
    bool Commit(std::string_view key, std::optional<Value> value);
    bool WriteUnsaved();
    void ReportWrongKind(std::string_view key, const Entry& entry, std::string_view wanted) const;

    Log& log_;
    std::function<void(const std::string&)> unsavedListener_;
    /// A line for the player from before a listener was set.
    std::optional<std::string> heldNotice_;
    std::unique_ptr<SqliteDatabase> db_;
    Statement set_, del_;
    std::map<std::string, Entry, std::less<>> values_;
    /// Changes the file has not taken yet, by key (nullopt: deleted).
    std::map<std::string, std::optional<Value>, std::less<>> unsaved_;
};

}  // namespace pb
