#pragma once
// The desktop games service's file: every score reported to a leaderboard with its date, and
// each player's achievement progress, in SQLite (<data-dir>/games.sqlite3, WAL). Each write is
// its own committed transaction.
//
// A damaged file is set aside with a timestamp and replaced by a fresh one; a file that cannot
// be opened for another reason (locked, read-only, I/O error) is left as it is and the run goes
// on in memory. Failed writes are logged and reported to the caller; nothing throws.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pb {

class Log;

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
    /// False when nothing reaches a file (in memory, or the file could not be used).
    bool persistent() const { return persistent_; }
    const std::optional<std::string>& setAsidePath() const { return setAside_; }

    /// Records a score. A value this player already has on this board keeps its first date
    /// (and counts as recorded). False when the write failed or an argument is refused.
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
    /// date, once. False when the write failed or an argument is refused.
    bool SetProgress(std::string_view id, std::string_view player, double percent,
                     std::int64_t date);
    /// The player's progress of every achievement that has any.
    std::vector<Progress> AllProgress(std::string_view player) const;

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };

    bool OpenAt(const std::string& path, std::string& error, bool& damaged);
    void SetAside(const std::string& error);
    void OpenMemory(const std::string& why);
    bool Exec(const char* sql, std::string& error);
    bool Accept(std::string_view what, std::string_view text) const;

    Log& log_;
    std::string path_;
    bool persistent_ = true;
    std::optional<std::string> setAside_;
    std::unique_ptr<sqlite3, DbCloser> db_;
};

}  // namespace pb
