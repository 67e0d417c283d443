#pragma once
// The desktop games service: the local player (the user's login name) is signed in at once,
// scores and achievement progress go to a GamesStore in the data folder (games.sqlite3), and
// the leaderboard and achievements screens are drawn with the UI toolkit on the screen
// components the scene plugs in (PlugScreens).
//
// The store lives on a worker thread of its own, so no frame waits on the disk: the main thread
// queues each call as a task, the worker opens the store at the first one and runs them in the
// order they were made (a score reported and then loaded is in the loaded scores), and the
// answers (completion callbacks, screen contents, the store's log lines) are handed back to the
// main thread by the next Pump, in the same order. A browser has no threads: there the tasks run
// on the main thread at the next Pump. A screen opens at once with its title and is filled when
// its answer comes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/GamesService.h"
#include "engine/platform/GamesStore.h"
#include "engine/platform/Log.h"

namespace pb {

class LocalGamesService : public GamesService {
  public:
    /// Player names are cut to this many bytes.
    static constexpr std::size_t kMaxPlayerName = 64;

    /// `storePath`: the store's file (opened on the worker at the first sign-in); `player`: the
    /// local player's name (LoginName() for the user's).
    LocalGamesService(Log& log, std::string storePath, std::string player);
    /// Writes the scores and progress still queued, then stops the worker. Answers not yet
    /// delivered are dropped (their callers may be gone); the store's last log lines go to the
    /// log.
    ~LocalGamesService() override;
    LocalGamesService(const LocalGamesService&) = delete;
    LocalGamesService& operator=(const LocalGamesService&) = delete;

    /// The user's login name (LOGNAME, USER, USERNAME or the account's name), printable ASCII
    /// only, at most kMaxPlayerName bytes; "Player" when there is none.
    static std::string LoginName();
    /// Cleans a name as LoginName does; "Player" when nothing is left.
    static std::string CleanPlayerName(std::string_view name);
    /// "2026-12-25": a date of the store as the local calendar day.
    static std::string FormatDate(std::int64_t seconds);

    /// Seconds since 1970 used as the date of reports (tests set a fixed clock). Main thread.
    void SetClock(std::function<std::int64_t()> now) { now_ = std::move(now); }
    const std::string& playerName() const { return player_; }
    bool active() const { return active_; }

    /// Runs `job` on the store, in order with the calls made before and after it (tools and
    /// tests read or seed the store this way). `job` runs on the worker.
    void UseStore(std::function<void(GamesStore&)> job);
    /// Waits until everything asked so far is done and delivers the answers, here and now
    /// (tests, tools). Main thread.
    void Flush();

    void Activate() override;
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string LocalPlayerId() const override { return signedIn_ ? player_ : std::string(); }
    void ShowLeaderboardUI(std::string_view leaderboardId) override;
    void ShowAchievementsUI() override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) override;
    void ReportProgress(std::string_view achievementId, double percent, Done done) override;
    void LoadScores(std::string_view leaderboardId, ScoresLoaded done) override;
    void Describe(GamesCatalog catalog) override { catalog_ = std::move(catalog); }
    void PlugScreens(std::weak_ptr<LeaderboardScreen> leaderboard,
                     std::weak_ptr<AchievementsScreen> achievements) override;
    void Pump() override;

  private:
    /// What the main thread does with a task's result.
    using Answer = std::function<void()>;
    /// A task for the store; runs on the worker and gives back its answer (or none).
    using Job = std::function<Answer(GamesStore&)>;
    struct Task {
        Job job;
        /// Reads are skipped when the service stops; writes are always done.
        bool write = true;
    };
    struct Delivery {
        Answer answer;
        /// A line of the store's own log (delivered also when the service stops).
        bool logLine = false;
    };

    void Queue(Job job, bool write);
    void EnsureWorker();
    void Run();
    /// Runs one task: opens the store first when it is not open yet.
    void Perform(Task& task);
    /// The web build's worker: runs what is queued, here and now.
    void WorkInline();
    void Hand(Answer answer, bool logLine);
    /// Runs the answers handed back so far; only the log lines when `logLinesOnly`.
    void Deliver(bool logLinesOnly = false);

    Log& log_;
    // Read by the worker: set once, here.
    const std::string storePath_;
    const std::string player_;
    std::function<std::int64_t()> now_;
    GamesCatalog catalog_;
    std::weak_ptr<LeaderboardScreen> leaderboardScreen_;
    std::weak_ptr<AchievementsScreen> achievementsScreen_;
    /// The latest request of each screen; an older answer is not shown over a newer one.
    long long leaderboardRequest_ = 0;
    long long achievementsRequest_ = 0;
    bool active_ = false;
    bool signedIn_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Task> tasks_;
    std::vector<Delivery> answers_;
    std::atomic<bool> hasAnswers_{false};
    long long asked_ = 0;
    long long finished_ = 0;
    bool stop_ = false;

    // Worker only.
    /// The store's log, handed to the main thread's log by Pump.
    Log workerLog_;
    std::unique_ptr<GamesStore> store_;

    std::thread worker_;
};

}  // namespace pb
