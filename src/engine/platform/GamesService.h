#pragma once
// A games service: a signed-in player, leaderboards and achievements, and the service's own
// leaderboard and achievements screens. Three implementations: LocalGamesService (desktop: a
// local player, SQLite, screens drawn with the UI toolkit), AndroidGamesService (through the
// Android bridge) and ScriptedGamesService (tests).
//
// Main thread only. Completion callbacks arrive on the main thread, possibly before the call
// that asked for them returns, otherwise at a later Pump.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class LeaderboardScreen;
class AchievementsScreen;

/// One entry of a leaderboard as the service gives it back.
struct GamesScore {
    /// The player's identifier in the service.
    std::string playerId;
    std::int64_t value = 0;
    /// The value as the service shows it ("23").
    std::string formattedValue;
    /// When it was reported, seconds since 1970 (UTC).
    std::int64_t date = 0;
    /// 1 for the best.
    int rank = 0;
};

/// What a service's console knows about a game: the titles of its leaderboards and the
/// name, unlocking rule and icon of each achievement. Phone services are configured on
/// their consoles; the desktop service shows these on its screens.
struct GamesCatalog {
    struct Leaderboard {
        std::string id;
        std::string title;
    };
    struct Achievement {
        std::string id;
        std::string name;
        /// What unlocks it ("Reach level 5").
        std::string description;
        /// Sprite resource name of its icon; empty for none.
        std::string icon;
    };
    std::vector<Leaderboard> leaderboards;
    std::vector<Achievement> achievements;
};

class GamesService {
  public:
    using Done = std::function<void(bool success)>;
    using ScoresLoaded = std::function<void(std::vector<GamesScore> scores)>;

    virtual ~GamesService() = default;

    /// Makes this service the platform's active games service (the first step of a sign-in).
    virtual void Activate() = 0;
    /// Signs the local player in; `done` receives whether the player is signed in.
    virtual void Authenticate(Done done) = 0;
    virtual bool IsAuthenticated() const = 0;
    /// The signed-in player's identifier; empty while nobody is signed in.
    virtual std::string LocalPlayerId() const = 0;

    /// Shows the leaderboard `leaderboardId`, or with an empty id the list of the game's
    /// leaderboards.
    virtual void ShowLeaderboardUI(std::string_view leaderboardId) = 0;
    virtual void ShowAchievementsUI() = 0;

    /// Reports a score of the signed-in player to a leaderboard.
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) = 0;
    /// Reports an achievement's progress in percent (100 unlocks it). Progress never goes back.
    virtual void ReportProgress(std::string_view achievementId, double percent, Done done) = 0;
    /// The scores of a leaderboard, best first.
    virtual void LoadScores(std::string_view leaderboardId, ScoresLoaded done) = 0;

    /// What the screens show for the game's leaderboards and achievements (see GamesCatalog).
    virtual void Describe(GamesCatalog catalog) = 0;

    /// Hands back, once a frame, the answers that came in since the last call (services whose
    /// work runs elsewhere deliver their callbacks here).
    virtual void Pump() {}

    /// Services that draw their screens with the UI toolkit show them on these components
    /// (held weakly, so a scene that ends takes them away). Others ignore them.
    virtual void PlugScreens(std::weak_ptr<LeaderboardScreen>, std::weak_ptr<AchievementsScreen>) {}
};

}  // namespace pb
