/*
 * Plays a games service from public fields that a test sets and reads. Requests are recorded
 * first, then their completions go through Answer, which runs them in place or queues them in
 * held_ for Release. Nothing here locks, so calls and callbacks belong on one thread.
 */
#include "engine/platform/ScriptedGamesService.h"

#include <sstream>

namespace pb {

void ScriptedGamesService::Answer(std::function<void()> call) {
    if (holdCallbacks)
        held_.push_back(std::move(call));
    else
        call();
}

// The queue is emptied before the callbacks run, so a callback that makes another held request
// adds to a fresh list, answered by the next Release, and does not disturb this loop.
void ScriptedGamesService::Release() {
    std::vector<std::function<void()>> held;
    held.swap(held_);
    for (auto& call : held) call();
}

// An entry shorter than the prefix cannot match, and an empty prefix counts every call.
int ScriptedGamesService::Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (std::string_view(c).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

void ScriptedGamesService::Authenticate(Done done) {
    calls.push_back("Authenticate");
    ++authenticateRequests;
    // The outcome is read when the answer runs, not when it is requested: changing signInSucceeds
    // before Release changes a held sign-in. Reports instead fix their outcome at the call.
    Answer([this, done] {
        signedIn_ = signInSucceeds;
        if (done) done(signInSucceeds);
    });
}

void ScriptedGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
    calls.push_back("ShowLeaderboardUI:" + std::string(leaderboardId));
    shownLeaderboards.emplace_back(leaderboardId);
}

void ScriptedGamesService::ShowAchievementsUI() {
    calls.push_back("ShowAchievementsUI");
    ++achievementsShown;
}

void ScriptedGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                       Done done) {
    calls.push_back("ReportScore:" + std::string(leaderboardId) + ":" + std::to_string(score));
    reportedScores.emplace_back(leaderboardId, score);
    bool ok = reportsSucceed;
    Answer([done, ok] {
        if (done) done(ok);
    });
}

void ScriptedGamesService::ReportProgress(std::string_view achievementId, double percent,
                                          Done done) {
    std::ostringstream text;
    // Default stream formatting keeps the entry short: 50.0 is written as "50" and 33.333333 as
    // "33.3333". reportedProgress keeps the full value.
    text << percent;
    calls.push_back("ReportProgress:" + std::string(achievementId) + ":" + text.str());
    reportedProgress.emplace_back(achievementId, percent);
    bool ok = reportsSucceed;
    Answer([done, ok] {
        if (done) done(ok);
    });
}

void ScriptedGamesService::LoadScores(std::string_view leaderboardId, ScoresLoaded done) {
    calls.push_back("LoadScores:" + std::string(leaderboardId));
    std::vector<GamesScore> result;
    // An unknown leaderboard answers with an empty list. The scores are copied now, so later edits
    // do not reach a held answer.
    if (auto it = scores.find(std::string(leaderboardId)); it != scores.end()) result = it->second;
    Answer([done, result] {
        if (done) done(result);
    });
}

}  // namespace pb
