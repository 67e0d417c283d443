/*
 * Drives AndroidGamesService against an AndroidBridge that records the Java calls it is asked to
 * make, on a machine with no Java VM. The tests therefore check two things: which methods are
 * called with which arguments, and that callers still get a failure or an empty answer. Each test
 * has its own log, bridge and service, so the recorded list starts afresh.
 */
#include <gtest/gtest.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AndroidGamesService.h"
#include "engine/platform/Log.h"

namespace pb {
namespace {

using Kind = AndroidBridge::CallKind;
using Arg = AndroidBridge::Arg;

struct AndroidGames : ::testing::Test {
    Log log;
    AndroidBridge bridge;
    // Declared last because it is constructed from the log and the bridge above.
    AndroidGamesService games{log, bridge};
    AndroidGames() { log.SetStderr(false); }

    /// The method names of the calls made, in order (statics as Class.method).
    std::vector<std::string> Members() const {
        std::vector<std::string> out;
        // An empty className marks a call on an object, which is listed by its bare method name.
        for (const auto& c : bridge.calls())
            out.push_back(c.className.empty() ? c.member : c.className + "." + c.member);
        return out;
    }
};

TEST_F(AndroidGames, SignInGoesThroughPlayGamesAndFailsWithoutAJavaVm) {
    games.Activate();
    int answers = 0;
    // Starts as true so that the false checked below can only have come from the callback.
    bool result = true;
    games.Authenticate([&](bool ok) {
        ++answers;
        result = ok;
    });
    // The list covers Activate and Authenticate together, and its order matters: the current
    // activity is fetched ahead of each static call.
    EXPECT_EQ(Members(),
              (std::vector<std::string>{
                  "currentActivity", "com.google.android.gms.games.PlayGamesSdk.initialize",
                  "currentActivity", "com.google.android.gms.games.PlayGames.getGamesSignInClient",
                  "signIn"}));
    // The callback has to run exactly once, and before Authenticate returns, since nothing here
    // waits for it.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(games.IsAuthenticated());
    // signIn is called on the client the static getter handed back.
    EXPECT_EQ(bridge.calls()[4].target, bridge.calls()[3].result);
}

TEST_F(AndroidGames, ReportsAndScreensNameTheirIdentifiers) {
    bool scoreOk = true, unlockOk = true;
    games.ReportScore(23, "best_level", [&](bool ok) { scoreOk = ok; });
    // A progress of 100 becomes an unlock without a number, while the 40 below is sent as a step
    // count. The null callback there must be accepted too.
    games.ReportProgress("level_5", 100, [&](bool ok) { unlockOk = ok; });
    games.ReportProgress("level_10", 40, nullptr);
    games.ShowLeaderboardUI("best_level");
    games.ShowLeaderboardUI("");
    games.ShowAchievementsUI();
    EXPECT_FALSE(scoreOk);
    EXPECT_FALSE(unlockOk);

    // Returns the first call with that name as a pointer into the bridge's own list, so use it
    // before making further calls on the service.
    auto find = [&](const std::string& member) -> const AndroidBridge::CallRecord* {
        for (const auto& c : bridge.calls())
            if (c.member == member) return &c;
        return nullptr;
    };
    const auto* submit = find("submitScoreImmediate");
    // ASSERT stops the test here, as the next line would dereference null.
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->args, (std::vector<Arg>{Arg::Text("best_level"), Arg::Text("23")}));
    ASSERT_NE(find("unlockImmediate"), nullptr);
    EXPECT_EQ(find("unlockImmediate")->args, (std::vector<Arg>{Arg::Text("level_5")}));
    ASSERT_NE(find("setStepsImmediate"), nullptr);
    EXPECT_EQ(find("setStepsImmediate")->args,
              (std::vector<Arg>{Arg::Text("level_10"), Arg::Text("40")}));
    ASSERT_NE(find("getLeaderboardIntent"), nullptr);
    EXPECT_EQ(find("getLeaderboardIntent")->args, (std::vector<Arg>{Arg::Text("best_level")}));
    EXPECT_NE(find("getAllLeaderboardsIntent"), nullptr);
    EXPECT_NE(find("getAchievementsIntent"), nullptr);
    int started = 0;
    for (const auto& c : bridge.calls()) started += c.member == "startActivityForResult";
    // One start for each of the three screens asked for: two leaderboard calls and one for
    // achievements.
    EXPECT_EQ(started, 3);
}

TEST_F(AndroidGames, LoadingGivesNoScoresWithoutAJavaVm) {
    int answers = 0;
    games.LoadScores("best_level", [&](std::vector<GamesScore> s) {
        ++answers;
        EXPECT_TRUE(s.empty());
    });
    // Counting the answers matters because the check inside the callback would pass unnoticed if
    // the callback never ran.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(bridge.calls().back().member, "loadTopScores");
}

}  // namespace
}  // namespace pb
