/*
 * Maps the game's sign-in, leaderboard and achievement requests to chains of Play Games calls on
 * the bridge. Most operations first get a client object through Client and then call a method on
 * its handle. The calls are made whether or not a VM is there; afterwards available() decides
 * whether to log a warning and, where there is a callback, complete it with a failure or an empty
 * result.
 */
#include "engine/platform/AndroidGamesService.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace pb {

namespace {
constexpr const char* kPlayGames = "com.google.android.gms.games.PlayGames";
constexpr const char* kPlayGamesSdk = "com.google.android.gms.games.PlayGamesSdk";
constexpr const char* kLeaderboardVariant =
    "com.google.android.gms.games.leaderboard.LeaderboardVariant";
using Arg = AndroidBridge::Arg;
}  // namespace

AndroidGamesService::AndroidGamesService(Log& log, AndroidBridge& bridge)
    : log_(log), bridge_(bridge) {}

// The activity is fetched first, as it is the getter's argument. On a new bridge the activity is
// handle 1 and the client handle 2, so the next call has 2 as its target.
AndroidBridge::ObjectId AndroidGamesService::Client(const char* getter) {
    return bridge_.CallStatic(kPlayGames, getter, {Arg::Object(bridge_.CurrentActivity())});
}

// The text passed in completes the sentence, so it should read as a clause of its own.
void AndroidGamesService::Unavailable(std::string_view what) {
    log_.Warning("games: no Java VM in this build; " + std::string(what));
}

void AndroidGamesService::Activate() {
    bridge_.CallStatic(kPlayGamesSdk, "initialize", {Arg::Object(bridge_.CurrentActivity())});
}

void AndroidGamesService::Authenticate(Done done) {
    AndroidBridge::ObjectId client = Client("getGamesSignInClient");
    bridge_.Call(client, "signIn");
    if (!bridge_.available()) {
        Unavailable("the player is not signed in");
        signedIn_ = false;
        // The callback may be empty. It runs before Authenticate returns, and after signedIn_ is
        // set, so it sees the current state.
        if (done) done(false);
    }
}

// An empty id opens the list of all leaderboards, any other id that one board. The method has no
// callback, so a failure shows only in the log.
void AndroidGamesService::ShowLeaderboardUI(std::string_view leaderboardId) {
    AndroidBridge::ObjectId client = Client("getLeaderboardsClient");
    AndroidBridge::ObjectId intent =
        leaderboardId.empty()
            ? bridge_.Call(client, "getAllLeaderboardsIntent")
            : bridge_.Call(client, "getLeaderboardIntent", {Arg::Text(leaderboardId)});
    // The intent only describes the screen; starting it from the activity is what opens it.
    bridge_.Call(bridge_.CurrentActivity(), "startActivityForResult",
                 {Arg::Object(intent), Arg::Text(kRequestCode)});
    if (!bridge_.available()) Unavailable("the leaderboard is not shown");
}

void AndroidGamesService::ShowAchievementsUI() {
    AndroidBridge::ObjectId client = Client("getAchievementsClient");
    AndroidBridge::ObjectId intent = bridge_.Call(client, "getAchievementsIntent");
    bridge_.Call(bridge_.CurrentActivity(), "startActivityForResult",
                 {Arg::Object(intent), Arg::Text(kRequestCode)});
    if (!bridge_.available()) Unavailable("the achievements are not shown");
}

void AndroidGamesService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                      Done done) {
    AndroidBridge::ObjectId client = Client("getLeaderboardsClient");
    // The score travels as decimal text, so 1500 is passed as "1500".
    bridge_.Call(client, "submitScoreImmediate",
                 {Arg::Text(leaderboardId), Arg::Text(std::to_string(score))});
    if (!bridge_.available()) {
        Unavailable("the score was not reported");
        if (done) done(false);
    }
}

// From 100 percent up, including positive infinity, the achievement is unlocked; below that, whole
// percents are sent as steps.
void AndroidGamesService::ReportProgress(std::string_view achievementId, double percent,
                                         Done done) {
    AndroidBridge::ObjectId client = Client("getAchievementsClient");
    // Play Games unlocks an achievement or sets the steps of an incremental one (percent).
    if (percent >= 100.0) {
        bridge_.Call(client, "unlockImmediate", {Arg::Text(achievementId)});
    } else {
        // Rounding down keeps 99.9 at 99 steps, short of an unlock. Negative values and NaN become
        // 0, so the cast to int only sees 0 to 99.
        double steps = std::isfinite(percent) ? std::floor(std::max(percent, 0.0)) : 0.0;
        bridge_.Call(
            client, "setStepsImmediate",
            {Arg::Text(achievementId), Arg::Text(std::to_string(static_cast<int>(steps)))});
    }
    if (!bridge_.available()) {
        Unavailable("the achievement progress was not reported");
        if (done) done(false);
    }
}

void AndroidGamesService::LoadScores(std::string_view leaderboardId, ScoresLoaded done) {
    AndroidBridge::ObjectId client = Client("getLeaderboardsClient");
    // The two static fields are read while the argument list is built, so their records come
    // before loadTopScores, time span first.
    bridge_.Call(client, "loadTopScores",
                 {Arg::Text(leaderboardId),
                  Arg::Object(bridge_.GetStatic(kLeaderboardVariant, "TIME_SPAN_ALL_TIME")),
                  Arg::Object(bridge_.GetStatic(kLeaderboardVariant, "COLLECTION_PUBLIC")),
                  Arg::Text("25")});
    if (!bridge_.available()) {
        Unavailable("no scores were loaded");
        // An empty result stands for the failure; the callback gets no separate error.
        if (done) done({});
    }
}

}  // namespace pb
