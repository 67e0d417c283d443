#pragma once
// The desktop games service's file: every score reported to a leaderboard with its date, and
// each player's achievement progress, in SQLite (<data-dir>/games.sqlite3, WAL). Each write is
// its own committed transaction.
//
// The file is opened by the data folder's policy (SqliteDatabase): a damaged file is set aside
// with a timestamp and replaced by a fresh one; a file that cannot be written for another
// reason (locked, read-only, full, I/O error) is left as it is, its scores are read for the
// run, and what is recorded meanwhile is written to it once it takes writes again. Nothing
// throws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pb {

class Log;
class SqliteDatabase;

class GamesStore {
  public:
    /// Most scores one query gives back (a leaderboard screen shows no more).
    static constexpr int kMaxScores = 100;
    /// Longest identifier or player name stored; longer ones are refused.
    static constexpr std::size_t kMaxTextBytes = 256;

    struct Score {
        std::string player;
        std::int64_t value = 0;
        std::int64_t date = 0;
        /// 1 + the number of this board's scores above this one (equal values share a rank).
        int rank = 0;
    };
    struct Progress {
        std::string id;
        double percent = 0;
        /// When it first reached 100 percent; 0 while locked.
        std::int64_t unlockedAt = 0;
    };

    /// Opens or creates the store at `path`; ":memory:" keeps it in memory.
    GamesStore(Log& log, std::string path);
    ~GamesStore();
    GamesStore(const GamesStore&) = delete;
    GamesStore& operator=(const GamesStore&) = delete;

    const std::string& path() const { return path_; }
    /// False while nothing reaches a file (in memory, or the file cannot be written now).
    bool persistent() const;
    const std::optional<std::string>& setAsidePath() const;
    /// Scores and progress recorded in this run that wait for the file to take writes.
    std::size_t waitingWrites() const { return waiting_.size(); }

    /// Records a score. A value this player already has on this board keeps its first date
    /// (and counts as recorded). While the file cannot be written the score is kept for this
    /// run and written later (true). False when an argument is refused, or when the file refused
    /// the write (it is kept and tried again later).
    bool AddScore(std::string_view board, std::string_view player, std::int64_t value,
                  std::int64_t date);
    /// The board's scores, best first (equal values: the earlier first), at most `limit`.
    std::vector<Score> Scores(std::string_view board, int limit = kMaxScores) const;
    /// The player's best score on the board with its rank.
    std::optional<Score> Best(std::string_view board, std::string_view player) const;
    /// Every board with at least one score, by name.
    std::vector<std::string> Boards() const;

    /// Raises the player's progress of an achievement to `percent` (clamped to 0..100; lower
    /// values than the stored one change nothing). Reaching 100 stores `date` as the unlock
    /// date, once. Kept and false as AddScore.
    bool SetProgress(std::string_view id, std::string_view player, double percent,
                     std::int64_t date);
    /// The player's progress of every achievement that has any.
    std::vector<Progress> AllProgress(std::string_view player) const;

  private:
    /// One recorded score or progress, as it is written (and written again after a fault).
    struct Write {
        bool score = true;
        std::string id;  ///< board or achievement
        std::string player;
        std::int64_t value = 0;
        double percent = 0;
        std::int64_t date = 0;
    };

    /// Most writes kept for a file that does not take them; later ones stay in memory only.
    static constexpr std::size_t kMaxWaiting = 10000;

    bool Record(Write write);
    /// Writes to `db`; the SQLite result, and its message in `error`.
    static int Apply(sqlite3* db, const Write& write, std::string& error);
    /// When a fault is open and its retry is due: back on the file, writes what waits.
    void RetryWaiting();
    /// Writes what waits to the file (handle() is the file's connection) in one transaction.
    void WriteWaiting();
    /// Keeps a write for the file (at most kMaxWaiting).
    void Keep(Write write);
    bool Accept(std::string_view what, std::string_view text) const;

    Log& log_;
    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    std::vector<Write> waiting_;
};

}  // namespace pb
