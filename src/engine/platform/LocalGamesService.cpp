/*
 * Keeps scores and achievement progress in a local store that is used away from the main thread.
 * Public calls queue a job; on the desktop a worker thread runs it against the store, on the web
 * Pump or Flush runs it inline. A job may return an answer, which waits in answers_ until Pump or
 * Flush runs it on the caller's side, where the callbacks, the screens and log_ are used. mutex_
 * guards the task and answer lists, the stop flag and the two counters that Flush compares. Scores
 * and progress need Authenticate first.
 */
#include "engine/platform/LocalGamesService.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>

#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/platform/Log.h"

namespace pb {

namespace {

constexpr const char* kAllBoardsTitle = "Leaderboards";
constexpr const char* kAchievementsTitle = "Achievements";
/// Rounds of answers that ask for more work a Flush follows before it returns.
constexpr int kMaxFlushRounds = 64;

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

using Boards = std::vector<GamesCatalog::Leaderboard>;

// Falls back to the id when the board is not described or its title is empty.
std::string TitleOf(const Boards& boards, std::string_view id) {
    for (const auto& board : boards)
        if (board.id == id && !board.title.empty()) return board.title;
    return std::string(id);
}

/// What a leaderboard screen is filled with, made on the worker.
struct BoardView {
    std::string title;
    std::vector<LeaderboardScreen::Row> rows;
    std::string note;
};

// Builds the rows of one board, with the player's best marked. It touches only its arguments, so
// it can run on the worker.
BoardView ViewBoard(GamesStore& store, const Boards& boards, const std::string& id,
                    const std::string& player) {
    std::vector<GamesStore::Score> scores = store.Scores(id);
    std::optional<GamesStore::Score> best = store.Best(id, player);
    // The player's best is always listed, also below the rows a screen holds.
    if (best && std::none_of(scores.begin(), scores.end(), [&](const GamesStore::Score& s) {
            return s.player == best->player && s.value == best->value;
        }))
        scores.push_back(*best);
    BoardView view;
    view.title = TitleOf(boards, id);
    view.rows.reserve(scores.size());
    bool marked = false;
    for (const GamesStore::Score& s : scores) {
        // Scores are compared by player and value, so two equal results would both match; `marked`
        // keeps the highlight on the first. With rows Ann 50, Ann 50 and a best of 50, only the
        // upper one is marked.
        bool mine = !marked && best && s.player == best->player && s.value == best->value;
        marked = marked || mine;
        view.rows.push_back({std::to_string(s.rank), s.player, std::to_string(s.value),
                             LocalGamesService::FormatDate(s.date), mine});
    }
    view.note =
        "games: leaderboard " + id + " shown with " + std::to_string(view.rows.size()) + " scores";
    return view;
}

// Reuses the score row for a list of boards: the rank column holds the position, the player column
// the board's title and the value column the player's best, or "-" without one.
BoardView ViewBoardList(GamesStore& store, const Boards& boards, const std::string& player) {
    // The game's leaderboards: those it describes and those that have scores.
    std::vector<std::string> ids;
    // The set drops duplicates while `ids` keeps the order: described boards first, then those
    // found only in the store.
    std::set<std::string> seen;
    for (const auto& board : boards)
        if (seen.insert(board.id).second) ids.push_back(board.id);
    for (const std::string& id : store.Boards())
        if (seen.insert(id).second) ids.push_back(id);
    // A list with a single entry is skipped and that board is shown directly.
    if (ids.size() == 1) return ViewBoard(store, boards, ids.front(), player);
    BoardView view;
    view.title = kAllBoardsTitle;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::optional<GamesStore::Score> best = store.Best(ids[i], player);
        view.rows.push_back({std::to_string(i + 1), TitleOf(boards, ids[i]),
                             best ? std::to_string(best->value) : std::string("-"),
                             best ? LocalGamesService::FormatDate(best->date) : std::string(),
                             false});
    }
    view.note = "games: the list of " + std::to_string(view.rows.size()) + " leaderboards shown";
    return view;
}

// Merges the described achievements with the stored progress. The described ones come first in
// their own order, and one without progress shows as locked.
std::vector<AchievementsScreen::Row> ViewAchievements(
    GamesStore& store, const std::vector<GamesCatalog::Achievement>& achievements,
    const std::string& player) {
    std::vector<GamesStore::Progress> progress = store.AllProgress(player);
    auto find = [&](const std::string& id) -> const GamesStore::Progress* {
        for (const auto& p : progress)
            if (p.id == id) return &p;
        return nullptr;
    };
    auto row = [](const GamesCatalog::Achievement& a, const GamesStore::Progress* p) {
        AchievementsScreen::Row r{a.icon, a.name, a.description, "Locked", false};
        // A nonzero unlock time decides, not the percentage; the percentage is shown only while
        // that time is 0.
        if (p && p->unlockedAt != 0) {
            r.unlocked = true;
            r.status = "Unlocked " + LocalGamesService::FormatDate(p->unlockedAt);
        } else if (p && p->percent > 0) {
            // Rounded down so that unfinished progress never reads as complete: 99.6 gives "99 %".
            r.status = std::to_string(static_cast<int>(std::floor(p->percent))) + " %";
        }
        return r;
    };
    std::vector<AchievementsScreen::Row> rows;
    std::set<std::string> listed;
    for (const auto& a : achievements) {
        // An id described twice is listed once, with its first description.
        if (!listed.insert(a.id).second) continue;
        rows.push_back(row(a, find(a.id)));
    }
    // Progress of achievements the game no longer describes still shows, under its id.
    for (const auto& p : progress)
        if (listed.insert(p.id).second) rows.push_back(row({p.id, p.id, "", ""}, &p));
    return rows;
}

}  // namespace

LocalGamesService::LocalGamesService(Log& log, std::string storePath, std::string player)
    : log_(log),
      storePath_(std::move(storePath)),
      player_(CleanPlayerName(player)),
      now_(&SystemNow) {
    workerLog_.SetStderr(false);
    // The sink runs on whichever thread writes the line, so it copies the line and hands it over
    // as an answer; log_ itself is then written from Deliver. The mark `true` lets these lines
    // through during shutdown as well.
    workerLog_.AddSink([this](const LogLine& line) {
        Hand([this, line] { log_.Write(line.level, line.text); }, true);
    });
}

// Pending writes are finished and the store is closed before the last Deliver, so that lines
// logged while closing still reach log_. Other answers are dropped there without being called, so
// no callback of a caller runs during destruction.
LocalGamesService::~LocalGamesService() {
#ifdef __EMSCRIPTEN__
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    WorkInline();
    store_.reset();
#else
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, or the worker could test its wait condition just before the
            // change and then sleep through the notification.
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
#endif
    Deliver(true);
}

// Keeps the characters from 0x20 to 0x7e up to kMaxPlayerName, then trims spaces at both ends. The
// limit applies before the trim, and a name with nothing left becomes "Player".
std::string LocalGamesService::CleanPlayerName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (out.size() >= kMaxPlayerName) break;
        if (c >= 0x20 && c < 0x7f) out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out.empty() ? std::string("Player") : out;
}

// Takes the first variable that is set and not empty, then the account entry of the effective
// user.
std::string LocalGamesService::LoginName() {
    for (const char* var : {"LOGNAME", "USER", "USERNAME"})
        if (const char* v = std::getenv(var); v && *v) return CleanPlayerName(v);
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return CleanPlayerName(pw->pw_name);
    return "Player";
}

// The day is that of the local time zone. A time that cannot be converted gives an empty text.
std::string LocalGamesService::FormatDate(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The thread starts with the first queued task, so a service that is never asked anything has none
// to join.
void LocalGamesService::EnsureWorker() {
#ifndef __EMSCRIPTEN__
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
#endif
}

// `write` marks work that must still run at shutdown; other tasks are skipped then. asked_ grows
// under the same lock as the list, so Flush can trust the count.
void LocalGamesService::Queue(Job job, bool write) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({std::move(job), write});
        ++asked_;
    }
    EnsureWorker();
    wake_.notify_all();
}

// Callable from either thread. The flag is set after the push and under the lock, and lets Pump
// skip locking while there is nothing to deliver.
void LocalGamesService::Hand(Answer answer, bool logLine) {
    std::lock_guard lock(mutex_);
    answers_.push_back({std::move(answer), logLine});
    hasAnswers_.store(true, std::memory_order_release);
}

void LocalGamesService::Deliver(bool logLinesOnly) {
    std::vector<Delivery> got;
    {
        std::lock_guard lock(mutex_);
        // Answers run outside the lock since they may queue new tasks, which locks mutex_ again.
        // What they add waits for the next Deliver.
        got.swap(answers_);
        hasAnswers_.store(false, std::memory_order_release);
    }
    for (Delivery& d : got)
        if (d.answer && (d.logLine || !logLinesOnly)) d.answer();
}

// Exceptions stop here, because one that left the worker's thread function would end the program.
// If opening the store throws, store_ stays empty and the next task tries again.
void LocalGamesService::Perform(Task& task) {
    try {
        // Opened by the first task; the opening's own lines (a damaged file set aside) go to
        // the log like the store's later ones.
        if (!store_) store_ = std::make_unique<GamesStore>(workerLog_, storePath_);
        // An empty answer means the job has nothing to report, and nothing is queued.
        if (Answer answer = task.job(*store_)) Hand(std::move(answer), false);
    } catch (const std::exception& e) {
        workerLog_.Error(std::string("games store: a task failed: ") + e.what());
    }
}

// Takes all waiting tasks as one batch and works through them in order without the lock, so a
// caller of Queue does not wait for the store.
void LocalGamesService::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
        std::vector<Task> tasks;
        tasks.swap(tasks_);
        // Read under the same lock as the batch, so the whole batch follows one rule even if stop_
        // changes while it runs.
        const bool stopping = stop_;
        lock.unlock();
        for (Task& task : tasks) {
            if (!stopping || task.write) {
                Perform(task);
            } else {
                // Nobody waits for a read any more; what it holds of its caller is let go on
                // the main thread.
                Hand([skipped = std::move(task.job)] {}, false);
            }
        }
        const auto count = static_cast<long long>(tasks.size());
        // The jobs and their captures are destroyed before the batch counts as finished, so they
        // are gone when Flush wakes up.
        tasks.clear();
        lock.lock();
        // Skipped reads count too; otherwise finished_ would stay behind asked_.
        finished_ += count;
        done_.notify_all();
        // Tasks queued during the last batch get another round before the thread ends.
        if (stopping && tasks_.empty()) break;
    }
    lock.unlock();
    // Its last try for writes that wait on a fault; its lines are handed back.
    store_.reset();
}

// The web counterpart of Run: one batch per call on the calling thread, with the same rule that
// only writes run after stop_. Tasks queued while it works wait for the next call.
void LocalGamesService::WorkInline() {
    std::vector<Task> tasks;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        tasks.swap(tasks_);
        stopping = stop_;
    }
    for (Task& task : tasks)
        if (!stopping || task.write) Perform(task);
    std::lock_guard lock(mutex_);
    finished_ += static_cast<long long>(tasks.size());
}

void LocalGamesService::Pump() {
#ifdef __EMSCRIPTEN__
    WorkInline();
#endif
    // The acquire load pairs with the release store in Hand. An answer that arrives just after the
    // check is picked up by the next Pump.
    if (hasAnswers_.load(std::memory_order_acquire)) Deliver();
}

// Blocks until the queued work is done and its answers have run. The round limit ends the loop
// even if the answers keep queueing new tasks.
void LocalGamesService::Flush() {
    // Answers may ask for more (a sign-in reports the achievements it catches up with): those
    // are waited for too.
    for (int round = 0; round < kMaxFlushRounds; ++round) {
#ifdef __EMSCRIPTEN__
        WorkInline();
#else
        {
            std::unique_lock lock(mutex_);
            // A fixed target for this round: with asked_ at 5, it waits until finished_ reaches 5,
            // and later tasks belong to the next round.
            const long long asked = asked_;
            done_.wait(lock, [&] { return finished_ >= asked; });
        }
#endif
        Deliver();
        std::lock_guard lock(mutex_);
        // Checked after Deliver, since an answer that just ran may have queued a task, and a
        // worker may have handed over another answer.
        if (finished_ >= asked_ && answers_.empty()) return;
    }
}

// The job runs where the store lives, on the worker in the desktop build, so it must not touch
// state of the main thread without its own locking. It counts as a write and so still runs at
// shutdown.
void LocalGamesService::UseStore(std::function<void(GamesStore&)> job) {
    Queue(
        [job = std::move(job)](GamesStore& store) -> Answer {
            job(store);
            return {};
        },
        true);
}

void LocalGamesService::Activate() {
    if (!active_) log_.Debug("games: the local games service is active");
    active_ = true;
}

void LocalGamesService::Authenticate(Done done) {
    // The local player needs no sign-in: the player is signed in now, and the answer comes once
    // the store is open.
    const bool first = !signedIn_;
    signedIn_ = true;
    // The job ignores the store, but Perform opens it before the call, so the answer cannot come
    // before the opening. `first` is captured so that repeated sign-ins answer again without
    // logging again.
    Queue(
        [this, first, done = std::move(done)](GamesStore&) mutable -> Answer {
            return [this, first, done = std::move(done)] {
                if (first) log_.Debug("games: signed in as " + player_ + " (local player)");
                if (done) done(true);
            };
        },
        false);
}

// Without a sign-in `done` gets false at once, inside this call; otherwise it gets the store's
// result later, through Pump or Flush.
void LocalGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) {
    if (!signedIn_) {
        log_.Warning("games: a score for " + std::string(leaderboardId) +
                     " was reported while no player is signed in; it is dropped");
        if (done) done(false);
        return;
    }
    // The date is taken now, not when the job runs, so a delay in the queue does not shift it.
    // Without a callback the score is still stored, but no answer is queued.
    Queue(
        [this, board = std::string(leaderboardId), score, date = now_(),
         done = std::move(done)](GamesStore& store) mutable -> Answer {
            const bool ok = store.AddScore(board, player_, score, date);
            if (!done) return {};
            return [ok, done = std::move(done)] { done(ok); };
        },
        true);
}

void LocalGamesService::ReportProgress(std::string_view achievementId, double percent, Done done) {
    if (!signedIn_) {
        log_.Warning("games: progress of " + std::string(achievementId) +
                     " was reported while no player is signed in; it is dropped");
        if (done) done(false);
        return;
    }
    // Follows the path of ReportScore: dated at the call, run even at shutdown, and answered only
    // if there is a callback.
    Queue(
        [this, id = std::string(achievementId), percent, date = now_(),
         done = std::move(done)](GamesStore& store) mutable -> Answer {
            const bool ok = store.SetProgress(id, player_, percent, date);
            if (!done) return {};
            return [ok, done = std::move(done)] { done(ok); };
        },
        true);
}

// Without a sign-in the callback gets an empty list at once. The scores are copied out of the
// store on the worker, so the answer no longer needs it.
void LocalGamesService::LoadScores(std::string_view leaderboardId, ScoresLoaded done) {
    if (!signedIn_) {
        if (done) done({});
        return;
    }
    Queue(
        [board = std::string(leaderboardId),
         done = std::move(done)](GamesStore& store) mutable -> Answer {
            std::vector<GamesScore> out;
            for (const GamesStore::Score& s : store.Scores(board))
                out.push_back({s.player, s.value, std::to_string(s.value), s.date, s.rank});
            if (!done) return {};
            return
                [out = std::move(out), done = std::move(done)]() mutable { done(std::move(out)); };
        },
        false);
}

// Held weakly, so this service does not keep a screen alive; each use locks the pointer first and
// copes with a screen that is gone.
void LocalGamesService::PlugScreens(std::weak_ptr<LeaderboardScreen> leaderboard,
                                    std::weak_ptr<AchievementsScreen> achievements) {
    leaderboardScreen_ = std::move(leaderboard);
    achievementsScreen_ = std::move(achievements);
}

// An empty id asks for the list of all boards.
void LocalGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
    auto screen = leaderboardScreen_.lock();
    if (!screen) {
        log_.Warning("games: there is no leaderboard screen in this scene");
        return;
    }
    if (!signedIn_) {
        log_.Warning("games: the leaderboard is not shown while no player is signed in");
        return;
    }
    // Numbers the requests so that only the newest fills the screen: after two quick calls
    // numbered 1 and 2, the answer to 1 finds leaderboardRequest_ at 2 and returns.
    const long long request = ++leaderboardRequest_;
    const Boards& boards = catalog_.leaderboards;
    // Opened now under the title it most likely has; the rows (and the title) come with the
    // answer.
    screen->ShowWaiting(!leaderboardId.empty() ? TitleOf(boards, leaderboardId)
                        : boards.size() == 1   ? TitleOf(boards, boards.front().id)
                                               : std::string(kAllBoardsTitle));
    // Capturing `boards` copies the vector although it is a reference here, so the worker never
    // reads catalog_ itself. The screen travels as a weak pointer and is locked again only in the
    // answer.
    Queue(
        [this, id = std::string(leaderboardId), boards, request,
         weak = leaderboardScreen_](GamesStore& store) -> Answer {
            BoardView view = id.empty() ? ViewBoardList(store, boards, player_)
                                        : ViewBoard(store, boards, id, player_);
            return [this, request, weak, view = std::move(view)] {
                auto shown = weak.lock();
                // Closed meanwhile, or asked for again: this answer is not shown.
                if (!shown || !shown->isShown() || request != leaderboardRequest_) return;
                shown->Show(view.title, view.rows);
                log_.Debug(view.note);
            };
        },
        false);
}

void LocalGamesService::ShowAchievementsUI() {
    auto screen = achievementsScreen_.lock();
    if (!screen) {
        log_.Warning("games: there is no achievements screen in this scene");
        return;
    }
    if (!signedIn_) {
        log_.Warning("games: the achievements are not shown while no player is signed in");
        return;
    }
    // Counted apart from the leaderboard requests, so opening one screen does not discard the
    // answer for the other.
    const long long request = ++achievementsRequest_;
    screen->ShowWaiting(kAchievementsTitle);
    // The achievements are copied for the worker, and the rows are built there; only filling the
    // screen is left to the answer.
    Queue(
        [this, achievements = catalog_.achievements, request,
         weak = achievementsScreen_](GamesStore& store) -> Answer {
            std::vector<AchievementsScreen::Row> rows =
                ViewAchievements(store, achievements, player_);
            return [this, request, weak, rows = std::move(rows)] {
                auto shown = weak.lock();
                if (!shown || !shown->isShown() || request != achievementsRequest_) return;
                shown->Show(kAchievementsTitle, rows);
                log_.Debug("games: achievements shown (" + std::to_string(rows.size()) + ")");
            };
        },
        false);
}

}  // namespace pb
