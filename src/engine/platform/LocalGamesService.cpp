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

std::int64_t SystemNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

LocalGamesService::LocalGamesService(Log& log, std::string storePath, std::string player)
    : log_(log),
      storePath_(std::move(storePath)),
      player_(CleanPlayerName(player)),
      now_(&SystemNow) {}

LocalGamesService::~LocalGamesService() = default;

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

std::string LocalGamesService::LoginName() {
    for (const char* var : {"LOGNAME", "USER", "USERNAME"})
        if (const char* v = std::getenv(var); v && *v) return CleanPlayerName(v);
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return CleanPlayerName(pw->pw_name);
    return "Player";
}

std::string LocalGamesService::FormatDate(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

GamesStore& LocalGamesService::store() {
    if (!store_) store_ = std::make_unique<GamesStore>(log_, storePath_);
    return *store_;
}

void LocalGamesService::Activate() {
    if (!active_) log_.Debug("games: the local games service is active");
    active_ = true;
}

void LocalGamesService::Authenticate(Done done) {
    store();
    signedIn_ = true;
    log_.Debug("games: signed in as " + player_ + " (local player)");
    if (done) done(true);
}

void LocalGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) {
    bool ok = false;
    if (!signedIn_) {
        log_.Warning("games: a score for " + std::string(leaderboardId) +
                     " was reported while no player is signed in; it is dropped");
    } else {
        ok = store().AddScore(leaderboardId, player_, score, now_());
    }
    if (done) done(ok);
}

void LocalGamesService::ReportProgress(std::string_view achievementId, double percent, Done done) {
    bool ok = false;
    if (!signedIn_) {
        log_.Warning("games: progress of " + std::string(achievementId) +
                     " was reported while no player is signed in; it is dropped");
    } else {
        ok = store().SetProgress(achievementId, player_, percent, now_());
    }
    if (done) done(ok);
}

void LocalGamesService::LoadScores(std::string_view leaderboardId, ScoresLoaded done) {
    std::vector<GamesScore> out;
    if (signedIn_)
        for (const GamesStore::Score& s : store().Scores(leaderboardId))
            out.push_back({s.player, s.value, std::to_string(s.value), s.date, s.rank});
    if (done) done(std::move(out));
}

void LocalGamesService::PlugScreens(std::weak_ptr<LeaderboardScreen> leaderboard,
                                    std::weak_ptr<AchievementsScreen> achievements) {
    leaderboardScreen_ = std::move(leaderboard);
    achievementsScreen_ = std::move(achievements);
}

std::string LocalGamesService::TitleOf(std::string_view leaderboardId) const {
    for (const auto& board : catalog_.leaderboards)
        if (board.id == leaderboardId && !board.title.empty()) return board.title;
    return std::string(leaderboardId);
}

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
    if (!leaderboardId.empty()) {
        ShowBoard(*screen, std::string(leaderboardId));
        return;
    }
    // The list of the game's leaderboards: those it describes and those that have scores.
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& board : catalog_.leaderboards)
        if (seen.insert(board.id).second) ids.push_back(board.id);
    for (const std::string& id : store().Boards())
        if (seen.insert(id).second) ids.push_back(id);
    if (ids.size() == 1)
        ShowBoard(*screen, ids.front());
    else
        ShowBoardList(*screen, ids);
}

void LocalGamesService::ShowBoard(LeaderboardScreen& screen, const std::string& id) {
    std::vector<GamesStore::Score> scores = store().Scores(id);
    std::optional<GamesStore::Score> best = store().Best(id, player_);
    // The player's best is always listed, also below the rows a screen holds.
    if (best && std::none_of(scores.begin(), scores.end(), [&](const GamesStore::Score& s) {
            return s.player == best->player && s.value == best->value;
        }))
        scores.push_back(*best);
    std::vector<LeaderboardScreen::Row> rows;
    rows.reserve(scores.size());
    bool marked = false;
    for (const GamesStore::Score& s : scores) {
        bool mine = !marked && best && s.player == best->player && s.value == best->value;
        marked = marked || mine;
        rows.push_back(
            {std::to_string(s.rank), s.player, std::to_string(s.value), FormatDate(s.date), mine});
    }
    screen.Show(TitleOf(id), rows);
    log_.Debug("games: leaderboard " + id + " shown with " + std::to_string(rows.size()) +
               " scores");
}

void LocalGamesService::ShowBoardList(LeaderboardScreen& screen,
                                      const std::vector<std::string>& ids) {
    std::vector<LeaderboardScreen::Row> rows;
    for (size_t i = 0; i < ids.size(); ++i) {
        std::optional<GamesStore::Score> best = store().Best(ids[i], player_);
        rows.push_back({std::to_string(i + 1), TitleOf(ids[i]),
                        best ? std::to_string(best->value) : std::string("-"),
                        best ? FormatDate(best->date) : std::string(), false});
    }
    screen.Show(kAllBoardsTitle, rows);
    log_.Debug("games: the list of " + std::to_string(rows.size()) + " leaderboards shown");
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
    std::vector<GamesStore::Progress> progress = store().AllProgress(player_);
    auto find = [&](const std::string& id) -> const GamesStore::Progress* {
        for (const auto& p : progress)
            if (p.id == id) return &p;
        return nullptr;
    };
    auto row = [](const GamesCatalog::Achievement& a, const GamesStore::Progress* p) {
        AchievementsScreen::Row r{a.icon, a.name, a.description, "Locked", false};
        if (p && p->unlockedAt != 0) {
            r.unlocked = true;
            r.status = "Unlocked " + FormatDate(p->unlockedAt);
        } else if (p && p->percent > 0) {
            r.status = std::to_string(static_cast<int>(std::floor(p->percent))) + " %";
        }
        return r;
    };
    std::vector<AchievementsScreen::Row> rows;
    std::set<std::string> listed;
    for (const auto& a : catalog_.achievements) {
        if (!listed.insert(a.id).second) continue;
        rows.push_back(row(a, find(a.id)));
    }
    // Progress of achievements the game no longer describes still shows, under its id.
    for (const auto& p : progress)
        if (listed.insert(p.id).second) rows.push_back(row({p.id, p.id, "", ""}, &p));
    screen->Show(kAchievementsTitle, rows);
    log_.Debug("games: achievements shown (" + std::to_string(rows.size()) + ")");
}

}  // namespace pb
