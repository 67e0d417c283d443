#include "engine/platform/GamesStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/platform/Log.h"

namespace pb {

namespace {

constexpr const char* kMemory = ":memory:";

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

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

}  // namespace

void GamesStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

GamesStore::GamesStore(Log& log, std::string path) : log_(log), path_(std::move(path)) {
    persistent_ = path_ != kMemory;
    std::string error;
    bool damaged = false;
    if (OpenAt(path_, error, damaged)) return;
    db_.reset();
    if (persistent_ && damaged) {
        SetAside(error);
    } else {
        OpenMemory(error);
    }
}

GamesStore::~GamesStore() = default;

bool GamesStore::Exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return false;
}

bool GamesStore::OpenAt(const std::string& path, std::string& error, bool& damaged) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqlite3_errmsg(raw) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_.get(), 500);
    auto fail = [&](std::string_view step) {
        int code = sqlite3_extended_errcode(db_.get());
        damaged = IsDamage(code);
        error = std::string(step) + ": " + sqlite3_errmsg(db_.get());
        return false;
    };
    // The first statement reads the header: a file that is not a database fails here.
    std::string ignored;
    if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", ignored))
        return fail("opening");

    bool healthy = false;
    rc = sqlite3_exec(
        db_.get(), "PRAGMA quick_check;",
        [](void* out, int, char** values, char**) {
            *static_cast<bool*>(out) = values[0] && std::string_view(values[0]) == "ok";
            return 0;
        },
        &healthy, nullptr);
    if (rc != SQLITE_OK) return fail("checking");
    if (!healthy) {
        damaged = true;
        error = "the database is damaged";
        return false;
    }
    if (!Exec(kSchema, ignored)) return fail("making the tables");
    // Another program's database with tables of these names but another shape is not ours.
    Query columns(db_.get(),
                  "SELECT (SELECT group_concat(name) FROM pragma_table_info('scores')), "
                  "(SELECT group_concat(name) FROM pragma_table_info('achievements'));");
    if (!columns || columns.Step() != SQLITE_ROW) return fail("reading the tables");
    if (columns.ColumnText(0) != "board,player,value,date" ||
        columns.ColumnText(1) != "id,player,percent,unlocked") {
        damaged = true;
        error = "the tables are not those of the games store";
        return false;
    }
    return true;
}

void GamesStore::SetAside(const std::string& error) {
    // Kept for inspection, never overwritten; its journal files go with it.
    std::string aside = path_ + ".broken-" + Timestamp();
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = path_ + ".broken-" + Timestamp() + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        OpenMemory(error + "; it could not be moved aside (" + ec.message() + ")");
        return;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e;
        if (std::filesystem::exists(path_ + suffix, e))
            std::filesystem::rename(path_ + suffix, aside + suffix, e);
    }
    setAside_ = aside;
    log_.Error("the games store " + path_ + " could not be read (" + error + "); it was moved to " +
               aside + " and a fresh one was made");
    std::string freshError;
    bool damaged = false;
    if (!OpenAt(path_, freshError, damaged)) {
        db_.reset();
        OpenMemory(freshError);
    }
}

void GamesStore::OpenMemory(const std::string& why) {
    if (persistent_)
        log_.Error("the games store " + path_ + " cannot be used (" + why +
                   "); the file is left as it is and scores of this run are kept in memory only");
    persistent_ = false;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(kMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);
    std::string error;
    if (!raw || !Exec(kSchema, error)) {
        log_.Error("the games store cannot even be made in memory: " + error);
        db_.reset();
    }
}

bool GamesStore::Accept(std::string_view what, std::string_view text) const {
    if (!db_) return false;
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
    Query q(db_.get(),
            "INSERT INTO scores(board, player, value, date) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(board, player, value) DO NOTHING;");
    q.Text(1, board).Text(2, player).Int(3, value).Int(4, date);
    if (q.Step() != SQLITE_DONE) {
        log_.Error("games store: the score " + std::to_string(value) + " for " +
                   std::string(board) + " was not saved: " + sqlite3_errmsg(db_.get()));
        return false;
    }
    return true;
}

std::vector<GamesStore::Score> GamesStore::Scores(std::string_view board, int limit) const {
    std::vector<Score> out;
    if (!db_ || limit <= 0) return out;
    limit = std::min(limit, kMaxScores);
    Query q(db_.get(),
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
    if (!db_) return std::nullopt;
    Query q(db_.get(),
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
    if (!db_) return out;
    Query q(db_.get(), "SELECT DISTINCT board FROM scores ORDER BY board LIMIT 100;");
    while (q.Step() == SQLITE_ROW) out.push_back(q.ColumnText(0));
    return out;
}

bool GamesStore::SetProgress(std::string_view id, std::string_view player, double percent,
                             std::int64_t date) {
    if (!Accept("achievement id", id) || !Accept("player name", player)) return false;
    if (!std::isfinite(percent)) {
        log_.Warning("games store: refused the progress " + std::to_string(percent) + " of " +
                     std::string(id));
        return false;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    std::int64_t unlocked = percent >= 100.0 ? date : 0;
    Query q(db_.get(),
            "INSERT INTO achievements(id, player, percent, unlocked) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(id, player) DO UPDATE SET "
            "percent = max(percent, excluded.percent), "
            "unlocked = CASE WHEN unlocked = 0 THEN excluded.unlocked ELSE unlocked END;");
    q.Text(1, id).Text(2, player).Real(3, percent).Int(4, unlocked);
    if (q.Step() != SQLITE_DONE) {
        log_.Error("games store: the progress of " + std::string(id) +
                   " was not saved: " + sqlite3_errmsg(db_.get()));
        return false;
    }
    return true;
}

std::vector<GamesStore::Progress> GamesStore::AllProgress(std::string_view player) const {
    std::vector<Progress> out;
    if (!db_) return out;
    Query q(db_.get(),
            "SELECT id, percent, unlocked FROM achievements WHERE player = ?1 ORDER BY id "
            "LIMIT 1000;");
    q.Text(1, player);
    while (q.Step() == SQLITE_ROW)
        out.push_back({q.ColumnText(0), q.ColumnReal(1), q.ColumnInt(2)});
    return out;
}

}  // namespace pb
