#pragma once
// A games service for tests: records every call, signs in or not as told, keeps the scores
// reported to it, and answers each callback at once (or holds them until Release when told).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GamesService.h"

namespace pb {

class ScriptedGamesService : public GamesService {
  public:
    /// Whether the next sign-ins succeed (default true).
    bool signInSucceeds = true;
    /// Whether reports complete as successes (default true).
    bool reportsSucceed = true;
    /// Holds completion callbacks until Release() instead of answering at once.
    bool holdCallbacks = false;

    /// Every call by name ("Activate", "Authenticate", "ShowLeaderboardUI:<id>",
    /// "ShowAchievementsUI", "ReportScore:<id>:<value>", "ReportProgress:<id>:<percent>",
    /// "LoadScores:<id>", "Describe"), in order.
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::int64_t>> reportedScores;
    std::vector<std::pair<std::string, double>> reportedProgress;
    std::vector<std::string> shownLeaderboards;
    int achievementsShown = 0;
    int authenticateRequests = 0;
    GamesCatalog catalog;
    /// What LoadScores gives back, per leaderboard.
    std::map<std::string, std::vector<GamesScore>> scores;

    /// Signs the player in or out directly.
    void SetSignedIn(bool on) { signedIn_ = on; }
    /// Answers the held callbacks, in order.
    void Release();
    /// How many calls named `prefix`... were made.
    int Count(std::string_view prefix) const;

    void Activate() override { calls.push_back("Activate"); }
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    std::string LocalPlayerId() const override { return signedIn_ ? "scripted" : ""; }
    void ShowLeaderboardUI(std::string_view leaderboardId) override;
    void ShowAchievementsUI() override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, Done done) override;
    void ReportProgress(std::string_view achievementId, double percent, Done done) override;
    void LoadScores(std::string_view leaderboardId, ScoresLoaded done) override;
    void Describe(GamesCatalog c) override {
        calls.push_back("Describe");
        catalog = std::move(c);
    }

  private:
    void Answer(std::function<void()> call);

    bool signedIn_ = false;
    std::vector<std::function<void()>> held_;
};

}  // namespace pb
