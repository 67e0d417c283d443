#pragma once
// The designer's description of the game's leaderboard and achievements on each platform.

#include <string>
#include <string_view>
#include <vector>

#include "game/services/AchievementData.h"

namespace pb {

class JsonReader;

/// Holds the record only; JHighScore is given the record itself.
class LeaderBoardSettings {
  public:
    struct Settings {
        bool doAuthenticate = false;
        std::string leaderboardIdIOS;
        std::string leaderboardIdAndroid;
        bool doOpenDirectly = false;
        bool useAchievs = false;
        std::vector<AchievementData> achievements;

        bool DoAuthenticate() const { return doAuthenticate; }
        /// leaderboardIdIOS when the app runs on iOS, otherwise leaderboardIdAndroid.
        const std::string& LeaderboardID() const;
        const std::string& LeaderboardIDFor(std::string_view platform) const;
        bool DoOpenDirectly() const { return doOpenDirectly; }
        bool UseAchievs() const { return useAchievs; }
        const std::vector<AchievementData>& Achievements() const { return achievements; }

        /// Every field is required; the identifiers not empty (at most 256 bytes); no two
        /// achievements share an identifier of one platform.
        static Settings Read(const JsonReader& json);
    };

    explicit LeaderBoardSettings(Settings settings) : settings_(std::move(settings)) {}

    const Settings& settings() const { return settings_; }

  private:
    Settings settings_;
};

}  // namespace pb
