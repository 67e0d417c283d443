/*
 * Opens a SQLite file for saving and, when the file cannot be used, goes on with a database in
 * memory filled from the file if it can be read. A damaged file is renamed and replaced by a fresh
 * one; other problems leave it in place. The state lives in problem_, onFile_ (db_ is the database
 * asked for, not a stand-by copy) and the retry times. After a failed write the caller reports it
 * with NoteWriteFailure, polls RetryDue, calls Reconnect, writes again and confirms with
 * NoteSaved, which alone ends the problem state.
 */
#include "engine/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "engine/platform/Log.h"

namespace pb {

namespace {

// Serves both as the option value that asks for a database without a file and as the name SQLite
// itself understands for one.
constexpr const char* kMemory = ":memory:";

// UTC in the form YYYYMMDD-HHMMSS, so names built from it sort by time and hold no character that
// file systems refuse.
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
    // Tries base, base-1, base-2 and so on. An error from exists counts as "not there" and ends
    // the loop.
    for (int n = 1; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

/// A file: URI for `path`, with every character that URIs reserve escaped.
std::string FileUri(const std::string& path, std::string_view query) {
    std::string uri = "file:";
    const char* hex = "0123456789ABCDEF";
    // The byte must be unsigned: a UTF-8 byte above 127 held in a signed char would give a
    // negative index into hex. The path "a b?.db" with the query "immutable=1" becomes
    // "file:a%20b%3F.db?immutable=1"; an unescaped '?' would cut the path short.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// A null db happens when SQLite could not even allocate a handle, so the text then comes from the
// code. The text is copied because SQLite's own buffer does not outlive the handle or its next
// call.
std::string Message(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text;
}

/// Runs `sql`; on failure returns the extended result code and fills `error`.
int Exec(sqlite3* db, const char* sql, std::string& error) {
    // SQLite allocates this text, so it is copied into error before being released with
    // sqlite3_free, which accepts null.
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        error = msg ? msg : sqlite3_errstr(rc);
    }
    sqlite3_free(msg);
    return rc;
}

// Null selects SQLite's default VFS. The pointer belongs to the string passed in and lasts no
// longer than it.
const char* VfsName(const std::string& vfs) { return vfs.empty() ? nullptr : vfs.c_str(); }

}  // namespace

// The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY, hence Locked. Codes not listed, such as a plain SQL error, count as Io.
DbProblem ClassifySqliteResult(int code) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return DbProblem::None;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return DbProblem::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbProblem::Locked;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return DbProblem::ReadOnly;
        case SQLITE_FULL:
            return DbProblem::Full;
        default:
            return DbProblem::Io;
    }
}

// The phrases are sentence parts that EnterProblem puts after "cannot be saved: ", so they start
// in lower case and have no full stop.
std::string_view DescribeDbProblem(DbProblem problem) {
    switch (problem) {
        case DbProblem::None:
            return "it is saved";
        case DbProblem::Damaged:
            return "the file is damaged";
        case DbProblem::Locked:
            return "another program is using it";
        case DbProblem::ReadOnly:
            return "the data folder is read-only";
        case DbProblem::Full:
            return "the disk is full";
        case DbProblem::Io:
            break;
    }
    return "the disk reported an error";
}

// close_v2: a statement still open keeps the connection until it is finalized, instead of
// the close failing and the connection leaking.
void SqliteDatabase::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteDatabase::SqliteDatabase(Log& log, Options options)
    : log_(log), options_(std::move(options)) {
    if (options_.path == kMemory) {
        // With no file behind it there is nothing to reconnect to, so this turns off RetryDue and
        // Reconnect.
        persistent_ = false;
        Attempt a = Prepare(OpenMemory());
        if (a.problem != DbProblem::None)
            throw std::runtime_error("cannot make a database in memory: " + a.detail);
        db_ = std::move(a.db);
        onFile_ = true;
        return;
    }
    Attempt a = OpenWritable(options_.lockWait);
    if (a.problem == DbProblem::None) {
        db_ = std::move(a.db);
        onFile_ = true;
        return;
    }
    // Damaged is the one result that moves the user's file. It comes from the open checks or from
    // checkSchema, so a check that rejects too much would put good files aside.
    if (a.problem == DbProblem::Damaged) {
        SetAsideAndRecreate(a.detail);
        return;
    }
    // Anything else leaves the file as it is: its values are read for this run.
    std::string note;
    db_ = ReadIntoMemory(note);
    EnterProblem(a.problem, a.detail + "; " + note, true);
}

SqliteDatabase::~SqliteDatabase() = default;

SqliteDatabase::Connection SqliteDatabase::OpenMemory() const {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(kMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked, because SQLite can hand back a handle that needs closing
    // even when opening fails.
    Connection db(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot make a database in memory");
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

SqliteDatabase::Attempt SqliteDatabase::OpenWritable(std::chrono::milliseconds lockWait) const {
    Attempt a;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(options_.path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsName(options_.vfs));
    a.db.reset(raw);
    if (rc != SQLITE_OK) {
        a.problem = ClassifySqliteResult(raw ? sqlite3_extended_errcode(raw) : rc);
        // A file that cannot even be opened is never judged damaged on that alone.
        if (a.problem == DbProblem::Damaged) a.problem = DbProblem::Io;
        // Has to come before the reset, which closes the handle the message is read from.
        a.detail = Message(raw, rc);
        a.db.reset();
        return a;
    }
    sqlite3* db = a.db.get();
    sqlite3_extended_result_codes(db, 1);
    // SQLite quietly opens a write-protected file for reading only.
    if (sqlite3_db_readonly(db, "main") == 1) {
        a.problem = DbProblem::ReadOnly;
        a.detail = "the file is write-protected";
        a.db.reset();
        return a;
    }
    sqlite3_busy_timeout(db, static_cast<int>(lockWait.count()));
    // The first statement reads the header: a file that is no SQLite database fails here.
    std::string error;
    // Changing the journal mode can itself need a lock, so the busy timeout is set before this.
    rc = Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error);
    if (rc == SQLITE_OK) {
        // A damaged database would fail later, one read at a time; find out now while the
        // file can still be set aside. These files are small, so the check is quick.
        bool healthy = false;
        // quick_check returns a single row "ok" for a sound database and descriptions of the
        // faults otherwise. The flag starts as false, so a check that returns no row counts as
        // failed. The callback returns 0 because another value would abort the query.
        char* msg = nullptr;
        rc = sqlite3_exec(
            db, "PRAGMA quick_check;",
            [](void* out, int, char** values, char**) {
                *static_cast<bool*>(out) = values[0] && std::string_view(values[0]) == "ok";
                return 0;
            },
            &healthy, &msg);
        if (rc != SQLITE_OK) {
            rc = sqlite3_extended_errcode(db);
            error = msg ? msg : sqlite3_errstr(rc);
        } else if (!healthy) {
            rc = SQLITE_CORRUPT;
            error = "the integrity check failed";
        }
        sqlite3_free(msg);
    }
    if (rc != SQLITE_OK) {
        a.problem = ClassifySqliteResult(rc);
        a.detail = error;
        a.db.reset();
        return a;
    }
    // Prepare takes the connection over and gives it back on success only, so a.db is null after a
    // failure. The long wait allowed for opening is then replaced by the one meant for ordinary
    // writes.
    a = Prepare(std::move(a.db));
    if (a.db) sqlite3_busy_timeout(a.db.get(), static_cast<int>(options_.writeWait.count()));
    return a;
}

SqliteDatabase::Attempt SqliteDatabase::Prepare(Connection db) const {
    Attempt a;
    std::string error;
    // Runs at every open, also on a file that already has its tables, so the statements must bear
    // repeating. One that fails because a table exists would be classified as Io and push the run
    // into memory.
    if (!options_.schema.empty()) {
        int rc = Exec(db.get(), options_.schema.c_str(), error);
        if (rc != SQLITE_OK) {
            a.problem = ClassifySqliteResult(rc);
            a.detail = error;
            return a;
        }
    }
    // The callback returns an empty string to accept the database or the reason for refusing it. A
    // refusal counts as damage.
    if (options_.checkSchema) {
        std::string why = options_.checkSchema(db.get());
        if (!why.empty()) {
            a.problem = DbProblem::Damaged;
            a.detail = why;
            return a;
        }
    }
    a.db = std::move(db);
    return a;
}

SqliteDatabase::Connection SqliteDatabase::ReadIntoMemory(std::string& note) const {
    std::error_code ec;
    // A failing exists call is treated like a missing file: the run starts with an empty database
    // that has just the schema.
    if (!std::filesystem::exists(options_.path, ec)) {
        note = "there is no file yet";
        Attempt empty = Prepare(OpenMemory());
        if (!empty.db)
            throw std::runtime_error("cannot make a database in memory: " + empty.detail);
        return std::move(empty.db);
    }
    // First as a reader among others (sees the write-ahead log); then, when even that is
    // refused (a lock held, no shared-memory file in a read-only folder), the main file as
    // it stands, ignoring locks.
    std::string errors;
    for (bool immutable : {false, true}) {
        // A new target for each pass, so a partial copy from the first attempt cannot mix with the
        // second.
        Connection memory = OpenMemory();
        sqlite3* raw = nullptr;
        std::string name = immutable ? FileUri(options_.path, "immutable=1") : options_.path;
        int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        int rc = sqlite3_open_v2(name.c_str(), &raw, flags, VfsName(options_.vfs));
        Connection source(raw);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(raw, 100);
            sqlite3_backup* backup = sqlite3_backup_init(memory.get(), "main", raw, "main");
            if (backup) {
                // -1 copies all remaining pages in one step.
                sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
            }
            // The backup calls record their errors on the destination connection, so the result is
            // read from memory and not from raw. This also covers a failed init, which gives no
            // backup object.
            rc = sqlite3_extended_errcode(memory.get());
            if (rc == SQLITE_OK) {
                std::string error;
                bool ok = false;
                char* msg = nullptr;
                // The source may be damaged or, in the second pass, read while another program
                // writes it, so the copy has to pass its own check before its values are used.
                int check = sqlite3_exec(
                    memory.get(), "PRAGMA quick_check;",
                    [](void* out, int, char** values, char**) {
                        *static_cast<bool*>(out) = values[0] && std::string_view(values[0]) == "ok";
                        return 0;
                    },
                    &ok, &msg);
                sqlite3_free(msg);
                if (check == SQLITE_OK && ok) {
                    Attempt copy = Prepare(std::move(memory));
                    if (copy.db) {
                        note = immutable ? "its values were read as last fully written"
                                         : "its values were read";
                        return std::move(copy.db);
                    }
                    errors += (errors.empty() ? "" : "; ") + copy.detail;
                    continue;
                }
                errors += errors.empty() ? "" : "; ";
                errors += "the copy read failed its check";
                continue;
            }
            errors += (errors.empty() ? "" : "; ") + Message(memory.get(), rc);
        } else {
            errors += (errors.empty() ? "" : "; ") + Message(raw, rc);
        }
    }
    // Both ways failed; the collected reasons go into the note so that the log can tell why the
    // values are gone for this run.
    note = "its values could not be read either (" + errors + "), so this run starts empty";
    Attempt empty = Prepare(OpenMemory());
    if (!empty.db) throw std::runtime_error("cannot make a database in memory: " + empty.detail);
    return std::move(empty.db);
}

void SqliteDatabase::SetAsideAndRecreate(const std::string& detail) {
    // The damaged file is kept for inspection, never overwritten in place; its journal files go
    // with it so that SQLite does not apply them to the fresh database.
    const std::string& path = options_.path;
    std::string aside = AsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    // The file stays where it was, so its values are read as far as possible and later saves go
    // through the retry path.
    if (ec) {
        std::string note;
        db_ = ReadIntoMemory(note);
        EnterProblem(
            DbProblem::Io,
            "it is damaged (" + detail + ") and could not be moved aside (" + ec.message() + ")",
            true);
        return;
    }
    // The suffix goes after the new name, so "x.db-wal" ends up as the moved file's name plus
    // "-wal". SQLite looks for journals by that rule and finds them if the moved file is opened.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored))
            std::filesystem::rename(path + suffix, aside + suffix, ignored);
    }
    setAside_ = aside;
    log_.Error("the " + options_.what + " file " + path + " could not be read (" + detail +
               "); it was moved to " + aside + " and a fresh one was made");
    Attempt fresh = OpenWritable(options_.lockWait);
    if (fresh.problem == DbProblem::None) {
        db_ = std::move(fresh.db);
        onFile_ = true;
        return;
    }
    Attempt empty = Prepare(OpenMemory());
    if (!empty.db) throw std::runtime_error("cannot make a database in memory: " + empty.detail);
    db_ = std::move(empty.db);
    // A file made a moment ago is not put aside again; reporting Io instead leaves it to the
    // retries.
    EnterProblem(fresh.problem == DbProblem::Damaged ? DbProblem::Io : fresh.problem,
                 "a fresh file cannot be made (" + fresh.detail + ")", true);
}

// Logs and notifies on the change from None alone. Further failures replace the reason and
// lengthen the wait without telling the player again.
void SqliteDatabase::EnterProblem(DbProblem problem, std::string detail, bool atOpen) {
    bool first = problem_ == DbProblem::None;
    problem_ = problem;
    detail_ = std::move(detail);
    if (first) {
        log_.Error("the " + options_.what + " file " + options_.path + " cannot be saved to (" +
                   std::string(DescribeDbProblem(problem)) + ": " + detail_ + "); play goes on " +
                   (atOpen ? "" : "with the values in memory ") +
                   "and writes are tried again later");
        if (options_.onUnsaved) {
            std::string line =
                options_.what + " cannot be saved: " + std::string(DescribeDbProblem(problem));
            // The line starts with options_.what, written in lower case for the middle of log
            // sentences: "progress cannot be saved" becomes "Progress cannot be saved". Only ASCII
            // letters are changed.
            if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
                line[0] = static_cast<char>(line[0] - 'a' + 'A');
            // At open this runs inside the constructor, so the callback must not rely on a
            // finished SqliteDatabase.
            options_.onUnsaved(line);
        }
    }
    // Waiting for a lock would hold a frame; retries come back later instead.
    if (db_ && onFile_) sqlite3_busy_timeout(db_.get(), 0);
    ScheduleRetry();
}

// Doubles the wait up to maxRetry. With firstRetry 1 s and maxRetry 5 s the waits are 1, 2, 4, 5,
// 5 s. The steady clock keeps a change of the system time from delaying or hastening a retry.
void SqliteDatabase::ScheduleRetry() {
    retryWait_ =
        retryWait_.count() == 0 ? options_.firstRetry : std::min(retryWait_ * 2, options_.maxRetry);
    nextRetry_ = std::chrono::steady_clock::now() + retryWait_;
}

DbProblem SqliteDatabase::NoteWriteFailure(int code, std::string_view message) {
    DbProblem problem = ClassifySqliteResult(code);
    // None would make a failed write look saved, and Damaged is reserved for opening, where the
    // file can be put aside. Both become Io.
    if (problem == DbProblem::None || problem == DbProblem::Damaged) problem = DbProblem::Io;
    EnterProblem(problem, std::string(message), false);
    return problem;
}

// Call this after a write has reached the file. It does nothing when no problem is open, so it can
// follow each successful write. Clearing retryWait_ makes the next outage start again from
// firstRetry.
void SqliteDatabase::NoteSaved() {
    if (problem_ == DbProblem::None) return;
    log_.Warning("the " + options_.what + " file " + options_.path +
                 " takes writes again; what could not be saved is saved now");
    problem_ = DbProblem::None;
    detail_.clear();
    retryWait_ = std::chrono::milliseconds(0);
    if (db_ && onFile_)
        sqlite3_busy_timeout(db_.get(), static_cast<int>(options_.writeWait.count()));
}

bool SqliteDatabase::RetryDue() const {
    return problem_ != DbProblem::None && persistent_ &&
           std::chrono::steady_clock::now() >= nextRetry_;
}

// True means db_ is on the file and the write may be tried, not that the problem is over. With
// onFile_ already set the existing connection is kept. Otherwise the file is opened with no lock
// wait, so that a frame is not held up; on failure the memory database stays in use and the next
// retry moves further away.
bool SqliteDatabase::Reconnect() {
    if (!persistent_) return false;
    if (onFile_) return true;
    Attempt a = OpenWritable(std::chrono::milliseconds(0));
    if (a.problem != DbProblem::None) {
        detail_ = a.detail;
        ScheduleRetry();
        return false;
    }
    // Replaces the memory database, so statements prepared on the old connection do not reach the
    // file and must be prepared again.
    db_ = std::move(a.db);
    onFile_ = true;
    return true;
}

// Examines whatever db_ holds, which is the copy in memory while onFile_ is false. Fault rows are
// joined with "; ", so the report equals "ok" only when that was the single row; an empty report
// fails too.
bool SqliteDatabase::IntegrityCheck() const {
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
        log_.Error("integrity check of " + options_.path +
                   " failed: " + (msg ? msg : sqlite3_errstr(rc)));
        sqlite3_free(msg);
        return false;
    }
    if (report != "ok") {
        log_.Error("integrity check of " + options_.path + ": " + report);
        return false;
    }
    return true;
}

}  // namespace pb
