#pragma once
// The games service on Android: Google Play Games through the Android bridge. Every call is
// made through the bridge (and recorded there); while the bridge reaches no Java VM, sign-in
// and reports complete as failures, and loads give no scores.

#include <string>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/GamesService.h"

namespace pb {

class Log;

class AndroidGamesService : public GamesService {
  public:
    /// Request code of the leaderboard and achievements activities.
    static constexpr const char* kRequestCode = "9004";

    AndroidGamesService(Log& log, AndroidBridge& bridge);

    void Activate() override;
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string LocalPlayerId() const override { return {}; }
    void ShowLeaderboardUI(std::string_view leaderboardId) override;
    void ShowAchievementsUI() override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) override;
    void ReportProgress(std::string_view achievementId, double percent, Done done) override;
    void LoadScores(std::string_view leaderboardId, ScoresLoaded done) override;
    /// Play Games takes names and icons from its console; the catalog is only kept.
    void Describe(GamesCatalog catalog) override { catalog_ = std::move(catalog); }
    const GamesCatalog& catalog() const { return catalog_; }

  private:
    AndroidBridge::ObjectId Client(const char* getter);
    void Unavailable(std::string_view what);

    Log& log_;
    AndroidBridge& bridge_;
    GamesCatalog catalog_;
    bool signedIn_ = false;
};

}  // namespace pb
