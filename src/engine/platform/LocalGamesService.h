#pragma once
// The desktop games service: the local player (the user's login name) is signed in at once,
// scores and achievement progress go to a GamesStore in the data folder (games.sqlite3), and
// the leaderboard and achievements screens are drawn with the UI toolkit on the screen
// components the scene plugs in (PlugScreens).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/GamesService.h"
#include "engine/platform/GamesStore.h"

namespace pb {

class Log;

class LocalGamesService : public GamesService {
  public:
    /// Player names are cut to this many bytes.
    static constexpr std::size_t kMaxPlayerName = 64;

    /// `storePath`: the store's file (opened at the first sign-in); `player`: the local
    /// player's name (LoginName() for the user's).
    LocalGamesService(Log& log, std::string storePath, std::string player);
    ~LocalGamesService() override;

    /// The user's login name (LOGNAME, USER, USERNAME or the account's name), printable ASCII
    /// only, at most kMaxPlayerName bytes; "Player" when there is none.
    static std::string LoginName();
    /// Cleans a name as LoginName does; "Player" when nothing is left.
    static std::string CleanPlayerName(std::string_view name);
    /// "2026-12-25": a date of the store as the local calendar day.
    static std::string FormatDate(std::int64_t seconds);

    /// Seconds since 1970 used as the date of reports (tests set a fixed clock).
    void SetClock(std::function<std::int64_t()> now) { now_ = std::move(now); }
    /// The store, opened on first use.
    GamesStore& store();
    const std::string& playerName() const { return player_; }
    bool active() const { return active_; }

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

  private:
    std::string TitleOf(std::string_view leaderboardId) const;
    void ShowBoard(LeaderboardScreen& screen, const std::string& id);
    void ShowBoardList(LeaderboardScreen& screen, const std::vector<std::string>& ids);

    Log& log_;
    std::string storePath_;
    std::string player_;
    std::unique_ptr<GamesStore> store_;
    std::function<std::int64_t()> now_;
    GamesCatalog catalog_;
    std::weak_ptr<LeaderboardScreen> leaderboardScreen_;
    std::weak_ptr<AchievementsScreen> achievementsScreen_;
    bool active_ = false;
    bool signedIn_ = false;
};

}  // namespace pb
