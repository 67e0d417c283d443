#pragma once
// One SQLite file of the data folder (progress, analytics events, games scores) opened so that
// a passing fault never costs what it holds. Only a file that is really damaged (not a
// database, corrupt, failing its check, or another program's database) is set aside and
// replaced; a lock, a read-only folder, a full disk or an I/O error keeps the file untouched:
// the data are read into memory where possible, play goes on, the fault is reported once, and
// the owner retries its writes later.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace pb {

class Log;

/// Why a database operation failed, as far as keeping the data is concerned.
enum class DbProblem {
    None,
    Damaged,   ///< not a database, corrupt: the only kind that is set aside
    Locked,    ///< another connection holds a lock
    ReadOnly,  ///< the file or its folder cannot be written
    Full,      ///< no space left
    Io,        ///< the disk reported an error, or anything else that leaves the file as it was
};

/// The kind of an SQLite result code (extended or primary). SQLITE_OK and the row and done
/// codes are None.
DbProblem ClassifySqliteResult(int code);
/// Words for the player: "the disk is full", "another program is using it", ...
std::string_view DescribeDbProblem(DbProblem problem);

class SqliteDatabase {
  public:
    struct Options {
        /// The file; ":memory:" gives a database in memory only.
        std::string path;
        /// What the file holds, for messages ("progress", "analytics events").
        std::string what = "data";
        /// Statements that make the schema on a fresh or existing file (CREATE TABLE IF NOT
        /// EXISTS ...); run on every open, the memory copy included.
        std::string schema;
        /// Checks that an open file is this program's database of this kind; returns why
        /// not, or an empty text when it is. Runs after `schema`. A file it refuses is damaged.
        std::function<std::string(sqlite3*)> checkSchema;
        /// How long an open waits for another program's lock before it gives up and reads.
        std::chrono::milliseconds lockWait{2000};
        /// How long a write in play may wait for a lock (a frame is waiting on it).
        std::chrono::milliseconds writeWait{200};
        /// First wait before writes are tried again after a fault; doubles up to `maxRetry`.
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds maxRetry{30000};
        /// SQLite VFS name; empty: the default one (tests inject faults with their own).
        std::string vfs;
        /// Called once per fault episode, when changes first stop reaching the file, with a
        /// line for the player ("Progress cannot be saved: the disk is full").
        std::function<void(const std::string&)> onUnsaved;
    };

    /// Opens `options.path` by the policy above. Never throws for a fault of the file; throws
    /// std::runtime_error only when not even a database in memory can be made.
    SqliteDatabase(Log& log, Options options);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    /// The connection to use: the file's own, or (while the file cannot be opened for writing)
    /// a copy of its content in memory. Statements prepared on it must be prepared again after
    /// Reconnect() returned true.
    sqlite3* handle() const { return db_.get(); }
    const std::string& path() const { return options_.path; }
    /// False for ":memory:" and when no file could be used at all: nothing is ever saved.
    bool persistent() const { return persistent_; }
    /// True when handle() is the file's writable connection (writes can reach the file).
    bool onFile() const { return onFile_; }
    /// Why changes do not reach the file now; None while they do.
    DbProblem problem() const { return problem_; }
    /// The fault in a log's words (kind and SQLite's message); empty while there is none.
    const std::string& problemDetail() const { return detail_; }
    /// Where a damaged file was moved, when one was.
    const std::optional<std::string>& setAsidePath() const { return setAside_; }

    /// Reports a failed write (SQLite result `code`, its message) on handle(): logs and
    /// notifies on the first fault of an episode, and schedules the next retry. Returns the
    /// kind; Damaged is reported like Io (a damaged file found in play is kept: the run's
    /// values are in memory and the next start checks the file).
    DbProblem NoteWriteFailure(int code, std::string_view message);
    /// Reports that the owner's writes reached the file again (ends the episode, logged).
    void NoteSaved();
    /// Whether a retry is due (a fault is open and its wait has passed). Cheap.
    bool RetryDue() const;
    /// Makes the file's writable connection current again when it is not, without waiting for
    /// locks. True when handle() is the file's connection; the owner then writes what it could
    /// not (and calls NoteSaved or NoteWriteFailure). False schedules the next retry.
    bool Reconnect();

    /// SQLite's full integrity check of handle(); true when it reports "ok". Problems are
    /// written to the log.
    bool IntegrityCheck() const;

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Connection = std::unique_ptr<sqlite3, DbCloser>;

    struct Attempt {
        Connection db;
        DbProblem problem = DbProblem::None;
        std::string detail;
    };

    Attempt OpenWritable(std::chrono::milliseconds lockWait) const;
    /// The file's content in memory (read-only or immutable read); an empty memory database
    /// when nothing can be read. `note` says what happened.
    Connection ReadIntoMemory(std::string& note) const;
    Connection OpenMemory() const;
    /// Runs the schema statements and the schema check; the problem when they fail.
    Attempt Prepare(Connection db) const;
    void SetAsideAndRecreate(const std::string& detail);
    void EnterProblem(DbProblem problem, std::string detail, bool atOpen);
    void ScheduleRetry();

    Log& log_;
    Options options_;
    Connection db_;
    bool persistent_ = true;
    bool onFile_ = false;
    DbProblem problem_ = DbProblem::None;
    std::string detail_;
    std::optional<std::string> setAside_;
    std::chrono::steady_clock::time_point nextRetry_{};
    std::chrono::milliseconds retryWait_{0};
};

}  // namespace pb
