/*
 * Keeps leaderboard scores and achievement progress in SQLite, and holds in memory the writes that
 * the file would not take. AddScore and SetProgress check their arguments, fill a Write and pass
 * it to Record, which first lets RetryWaiting flush the waiting_ list and then applies the new
 * write, queues it, or does both. The queries read through the connection that handle() gives at
 * that moment, so a reader sees the database that Record writes to. The destructor makes a last
 * attempt to empty waiting_.
 */
#include "engine/platform/GamesStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/platform/Log.h"
#include "engine/store/SqliteDatabase.h"

namespace pb {

namespace {

// The key includes the value, so a player may hold many scores on a board but each value once:
// reporting 500, 700 and 500 leaves two rows. The index follows the order in which Scores sorts. A
// column changed here must be changed in CheckTables too.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
    "value INTEGER NOT NULL, date INTEGER NOT NULL, PRIMARY KEY(board, player, value)) "
    "WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS scores_by_value ON scores(board, value DESC, date);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT NOT NULL, player TEXT NOT NULL, "
    "percent REAL NOT NULL, unlocked INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(id, player)) "
    "WITHOUT ROWID;";

/// A prepared statement, finalised when it goes.
class Query {
  public:
    Query(sqlite3* db, const char* sql) {
        // A statement that fails to prepare leaves s_ null; finalising null does nothing, and Step
        // then reports an error, so callers need no check of their own.
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s_);
            s_ = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(s_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    explicit operator bool() const { return s_ != nullptr; }
    Query& Text(int i, std::string_view t) {
        // The length is passed because a string_view need not end in a zero byte, and
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text may go before Step runs.
        sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Int(int i, std::int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Query& Real(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
    // SQLite's pointer dies with the next step, hence the copy. The text is asked for before its
    // byte count, so that the count is that of the converted text.
    std::string ColumnText(int i) const {
        const unsigned char* t = sqlite3_column_text(s_, i);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string();
    }
    std::int64_t ColumnInt(int i) const { return sqlite3_column_int64(s_, i); }
    double ColumnReal(int i) const { return sqlite3_column_double(s_, i); }

  private:
    sqlite3_stmt* s_ = nullptr;
};

/// Why `db` is not the games store (another program's tables of the same names).
std::string CheckTables(sqlite3* db) {
    // Each subquery joins a table's column names with commas. A table that does not exist gives
    // NULL, which ColumnText turns into an empty string and the comparison rejects. An empty
    // result means that the tables fit.
    Query columns(db,
                  "SELECT (SELECT group_concat(name) FROM pragma_table_info('scores')), "
                  "(SELECT group_concat(name) FROM pragma_table_info('achievements'));");
    if (!columns || columns.Step() != SQLITE_ROW)
        return std::string("its tables cannot be read: ") + sqlite3_errmsg(db);
    if (columns.ColumnText(0) != "board,player,value,date" ||
        columns.ColumnText(1) != "id,player,percent,unlocked")
        return "the tables are not those of the games store";
    return {};
}

}  // namespace

// The argument has been moved into path_ by the time the body runs, so the options must copy path_
// and not read path.
GamesStore::GamesStore(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    SqliteDatabase::Options options;
    options.path = path_;
    options.what = "games scores";
    options.schema = kSchema;
    options.checkSchema = CheckTables;
    options.lockWait = std::chrono::milliseconds(500);
    db_ = std::make_unique<SqliteDatabase>(log_, std::move(options));
}

// Reconnect is tried without asking RetryDue, since no later chance comes. WriteWaiting empties
// the list only after a commit, so a list that still holds something means the try failed.
GamesStore::~GamesStore() {
    // A last try for what waits: the fault may have passed since.
    if (!waiting_.empty() && db_->Reconnect()) WriteWaiting();
    if (!waiting_.empty())
        log_.Warning("the games scores file " + path_ + " could not take " +
                     std::to_string(waiting_.size()) + " scores and progress of this run");
}

// Both tests are needed: while the run works on its copy in memory, db_->persistent() can hold
// although onFile() does not.
bool GamesStore::persistent() const { return db_->persistent() && db_->onFile(); }

const std::optional<std::string>& GamesStore::setAsidePath() const { return db_->setAsidePath(); }

int GamesStore::Apply(sqlite3* db, const Write& w, std::string& error) {
    // Both statements can be repeated without harm. A duplicate score does nothing and still
    // counts as done. Progress only rises: 40 percent with unlock 0, then 100 with date D, then 60
    // with 0 ends as 100 and D.
    Query q(db, w.score ? "INSERT INTO scores(board, player, value, date) VALUES(?1, ?2, ?3, ?4) "
                          "ON CONFLICT(board, player, value) DO NOTHING;"
                        : "INSERT INTO achievements(id, player, percent, unlocked) "
                          "VALUES(?1, ?2, ?3, ?4) ON CONFLICT(id, player) DO UPDATE SET "
                          "percent = max(percent, excluded.percent), unlocked = CASE WHEN "
                          "unlocked = 0 THEN excluded.unlocked ELSE unlocked END;");
    q.Text(1, w.id).Text(2, w.player).Int(4, w.date);
    if (w.score)
        q.Int(3, w.value);
    else
        q.Real(3, w.percent);
    if (q.Step() == SQLITE_DONE) return SQLITE_OK;
    error = sqlite3_errmsg(db);
    return sqlite3_extended_errcode(db);
}

void GamesStore::RetryWaiting() {
    if (db_->RetryDue() && db_->Reconnect()) WriteWaiting();
}

void GamesStore::WriteWaiting() {
    // Runs right after a successful Reconnect. BEGIN IMMEDIATE takes the write lock at once, so a
    // locked file fails before a row is tried.
    sqlite3* db = db_->handle();
    std::string error;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // Oldest first, because the first of two equal scores sets the date that stays.
        for (const Write& w : waiting_)
            if ((rc = Apply(db, w, error)) != SQLITE_OK) break;
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // The message and code are read before ROLLBACK, which would replace them on the connection.
    // Apply fills error when a row fails; it is still empty when BEGIN or COMMIT did. The list
    // stays whole for the next retry.
    if (rc != SQLITE_OK) {
        if (error.empty()) error = sqlite3_errmsg(db);
        rc = sqlite3_extended_errcode(db);
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        db_->NoteWriteFailure(rc, error);
        return;
    }
    waiting_.clear();
    db_->NoteSaved();
}

void GamesStore::Keep(Write w) {
    if (waiting_.size() >= kMaxWaiting) {
        if (waiting_.size() == kMaxWaiting)
            log_.Error("games store: " + std::to_string(kMaxWaiting) + " scores and progress " +
                       "already wait for " + path_ + "; later ones of this run are not saved");
        return;
    }
    waiting_.push_back(std::move(w));
}

bool GamesStore::Record(Write w) {
    // Older writes go first, so the new one cannot overtake them.
    RetryWaiting();
    if (db_->onFile() && db_->problem() != DbProblem::None) {
        // The file refused a write and its retry is not due: this one waits with it.
        Keep(std::move(w));
        return false;
    }
    std::string error;
    int rc = Apply(db_->handle(), w, error);
    if (db_->onFile()) {
        if (rc == SQLITE_OK) return true;
        // Kept for the retry, which writes it with the others that wait.
        db_->NoteWriteFailure(rc, error);
        Keep(std::move(w));
        return false;
    }
    // The run's copy in memory shows it now; the file gets it once it takes writes.
    if (rc != SQLITE_OK) {
        log_.Error("games store: " + std::string(w.score ? "a score" : "a progress") + " of " +
                   w.id + " was not kept: " + error);
        return false;
    }
    if (db_->persistent()) Keep(std::move(w));
    return true;
}

bool GamesStore::Accept(std::string_view what, std::string_view text) const {
    // The limit counts bytes, not letters: 256 pass and 257 do not, and a name in multi-byte
    // letters gets there sooner.
    if (text.empty() || text.size() > kMaxTextBytes) {
        log_.Warning("games store: refused a " + std::string(what) + " of " +
                     std::to_string(text.size()) + " bytes");
        return false;
    }
    return true;
}

bool GamesStore::AddScore(std::string_view board, std::string_view player, std::int64_t value,
                          std::int64_t date) {
    if (!Accept("leaderboard id", board) || !Accept("player name", player)) return false;
    Write w;
    w.id = std::string(board);
    w.player = std::string(player);
    w.value = value;
    w.date = date;
    return Record(std::move(w));
}

std::vector<GamesStore::Score> GamesStore::Scores(std::string_view board, int limit) const {
    std::vector<Score> out;
    // SQLite reads a negative LIMIT as no limit, so such values must stop here.
    if (limit <= 0) return out;
    limit = std::min(limit, kMaxScores);
    // The rank counts strictly higher rows: 900, 700, 700, 500 rank 1, 2, 2, 4.
    Query q(db_->handle(),
            "SELECT player, value, date, "
            "(SELECT COUNT(*) FROM scores AS s WHERE s.board = scores.board AND s.value > "
            "scores.value) + 1 FROM scores WHERE board = ?1 ORDER BY value DESC, date, player "
            "LIMIT ?2;");
    q.Text(1, board).Int(2, limit);
    while (q.Step() == SQLITE_ROW)
        out.push_back(
            {q.ColumnText(0), q.ColumnInt(1), q.ColumnInt(2), static_cast<int>(q.ColumnInt(3))});
    return out;
}

std::optional<GamesStore::Score> GamesStore::Best(std::string_view board,
                                                  std::string_view player) const {
    // The rank counts scores, not players: a rival's 900 and 800 put this player's 700 third.
    Query q(db_->handle(),
            "SELECT player, value, date, "
            "(SELECT COUNT(*) FROM scores AS s WHERE s.board = scores.board AND s.value > "
            "scores.value) + 1 FROM scores WHERE board = ?1 AND player = ?2 "
            "ORDER BY value DESC, date LIMIT 1;");
    q.Text(1, board).Text(2, player);
    if (q.Step() != SQLITE_ROW) return std::nullopt;
    return Score{q.ColumnText(0), q.ColumnInt(1), q.ColumnInt(2), static_cast<int>(q.ColumnInt(3))};
}

std::vector<std::string> GamesStore::Boards() const {
    std::vector<std::string> out;
    // At most the first 100 boards by name come back.
    Query q(db_->handle(), "SELECT DISTINCT board FROM scores ORDER BY board LIMIT 100;");
    while (q.Step() == SQLITE_ROW) out.push_back(q.ColumnText(0));
    return out;
}

bool GamesStore::SetProgress(std::string_view id, std::string_view player, double percent,
                             std::int64_t date) {
    if (!Accept("achievement id", id) || !Accept("player name", player)) return false;
    // NaN would pass through clamp unchanged, since its comparisons are all false.
    if (!std::isfinite(percent)) {
        log_.Warning("games store: refused the progress " + std::to_string(percent) + " of " +
                     std::string(id));
        return false;
    }
    Write w;
    w.score = false;
    w.id = std::string(id);
    w.player = std::string(player);
    w.percent = std::clamp(percent, 0.0, 100.0);
    // Tested after the clamp, so 140 unlocks as 100 does, while 99.9 stores 0, which means locked.
    w.date = w.percent >= 100.0 ? date : 0;
    return Record(std::move(w));
}

std::vector<GamesStore::Progress> GamesStore::AllProgress(std::string_view player) const {
    std::vector<Progress> out;
    Query q(db_->handle(),
            "SELECT id, percent, unlocked FROM achievements WHERE player = ?1 ORDER BY id "
            "LIMIT 1000;");
    q.Text(1, player);
    while (q.Step() == SQLITE_ROW)
        out.push_back({q.ColumnText(0), q.ColumnReal(1), q.ColumnInt(2)});
    return out;
}

}  // namespace pb
