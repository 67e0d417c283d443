// The ad wrapper over a scripted network inside the whole game: start order, the interstitial
// cadence of the game controller, freezing while full-screen ads are open, rewarded videos and
// the revive they pay for, and the one-wrapper rule.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "game/core/GameEvent.h"
#include "game/menus/MenuTestEvent.h"
#include "game/services/AdsCtrl.h"
#include "unit/game/services/AdsGame.h"

namespace pb {
namespace {

using test::AdsGame;

/// Ends the current run by leaving the course and waits for the game-over menu.
void LoseRun(AdsGame& g) {
    g.ctrl().OutOfBounds();
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(g.FramesUntil([&] { return g.menu().State() == MenuStates::GameOver; }, 240));
}

// Taps the game-over menu's restart button, so the run must already have ended, and gives the game
// five frames to act on it.
void Restart(AdsGame& g) {
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnRestart"));
    g.Frames(5);
}

TEST(AdWrapper, StartsTheNetworkInOrderOnItsFirstFrame) {
    AdsGame g;
    // The scripted network was put in before any frame ran, so an empty list shows that building
    // the scene alone does not touch it.
    ASSERT_TRUE(g.network->calls.empty());
    g.Frames(1);
    // The whole list is compared, so an extra, missing or reordered call fails the test.
    std::vector<std::string> expected = {"SetClientSideCallbacks(true)",
                                         "AdvertiserId",
                                         "ValidateIntegration",
                                         "SetUserId(scripted-advertiser-id)",
                                         "Init(8f3a1c2d)",
                                         "LoadInterstitial",
                                         "LoadBanner(Bottom)"};
    EXPECT_EQ(g.network->calls, expected);
    ASSERT_TRUE(g.wrapper());
    EXPECT_TRUE(g.wrapper()->started());
}

TEST(AdWrapper, TheThirdAndSixthGameOverShowAnInterstitialAndOnlyWhenOneIsReady) {
    AdsGame g;
    g.Frames(3);
    g.network->interstitialReady = true;
    std::vector<int> shown, loads;
    // The game's constructor reset the interstitial count, so run 1 here is the first one counted.
    for (int run = 1; run <= 6; ++run) {
        // The ninth request (third of the second round) finds none ready.
        LoseRun(g);
        // These are running totals, so a step in the list marks the run that caused it: 0, 0, 1
        // means the third game over showed the ad.
        shown.push_back(g.network->Count("ShowInterstitial"));
        loads.push_back(g.network->Count("LoadInterstitial"));
        EXPECT_TRUE(g.network->bannerShown) << "the banner shows at every game over";
        Restart(g);
        EXPECT_FALSE(g.network->bannerShown) << "the restart button hides it";
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 2}));
    // The single load is the one made at start. Showing an ad does not load the next; closing it
    // does, and no ad is closed in this test.
    EXPECT_EQ(loads, (std::vector<int>{1, 1, 1, 1, 1, 1}));

    // Runs 7 to 9 make up a third round of three. Its request comes at run 9, finds nothing ready
    // and turns into a load, taking the loads from 1 to 2 while the shows stay at 2.
    g.network->interstitialReady = false;
    for (int run = 7; run <= 9; ++run) {
        LoseRun(g);
        Restart(g);
    }
    EXPECT_EQ(g.network->Count("ShowInterstitial"), 2) << "none was ready: nothing shown";
    EXPECT_EQ(g.network->Count("LoadInterstitial"), 2) << "... but a load was asked for";
}

TEST(AdWrapper, AnOpenInterstitialFreezesAndSilencesTheGameUntilItCloses) {
    AdsGame g;
    g.Frames(3);
    // No frame runs between the network's event and the checks, so freezing and muting must happen
    // inside the event handler itself.
    g.network->OpenInterstitial();
    EXPECT_EQ(g.timeScale(), 0);
    EXPECT_TRUE(g.engine().audio().paused());
    int loadsBefore = g.network->Count("LoadInterstitial");
    g.network->CloseInterstitial();
    EXPECT_EQ(g.timeScale(), 1);
    EXPECT_FALSE(g.engine().audio().paused());
    EXPECT_EQ(g.network->Count("LoadInterstitial"), loadsBefore + 1);
}

TEST(AdWrapper, ARewardedVideoThatIsNotAvailableChangesNothing) {
    AdsGame g;
    g.Frames(3);
    auto w = g.wrapper();
    w->ShowRewardBasedVideo();
    EXPECT_EQ(w->count, 0);
    // The default of -1 makes a missing key visible; 0 could be mistaken for a stored value.
    EXPECT_EQ(g.engine().store().GetInt("adstype", -1), -1) << "nothing stored";
    EXPECT_EQ(g.network->Count("ShowRewardedVideo"), 0);

    g.network->rewardedAvailable = true;
    w->ShowRewardBasedVideo();
    // Nothing blocks a second request while the first is unanswered: both are counted and passed
    // on, yet adstype stays 1 because it is not a running count.
    w->ShowRewardBasedVideo();
    EXPECT_EQ(w->count, 2);
    EXPECT_EQ(g.engine().store().GetInt("adstype"), 1);
    EXPECT_EQ(g.network->Count("ShowRewardedVideo"), 2);
}

// One way for a rewarded video to end, and whether the level is expected to be played again
// afterwards.
struct VideoEnd {
    const char* name;
    std::function<void(ScriptedAdNetwork&)> end;
    bool revives;
};

TEST(AdWrapper, AVideoWatchedToTheEndRevivesTheLevelAndOneClosedEarlyDoesNot) {
    const VideoEnd cases[] = {
        {"watched to the end", [](ScriptedAdNetwork& n) { n.FinishRewardedVideo(); }, true},
        {"closed early", [](ScriptedAdNetwork& n) { n.CloseRewardedVideoEarly(); }, false},
        {"reward reported after the close",
         [](ScriptedAdNetwork& n) {
             // The close arrives first and the reward second. The revive has to follow the reward
             // event, so the close must not rule it out.
             n.CloseRewardedVideoEarly();
             n.events().rewardedVideoRewarded.Raise({"revive", 1});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case keeps call counts, menu state and stored values from leaking
        // into the next one.
        AdsGame g;
        g.Frames(3);
        g.network->rewardedAvailable = true;
        LoseRun(g);
        // The menu is checked without running a frame, so this event must switch the state at
        // once.
        MenuTestEvent::RewardedVideo.Raise();
        ASSERT_EQ(g.menu().State(), MenuStates::Revive4Video);
        ASSERT_TRUE(g.Tap("MenuEvent.BtnRewVideoOK"));
        EXPECT_EQ(g.network->Count("ShowRewardedVideo"), 1);
        g.network->OpenRewardedVideo();
        EXPECT_EQ(g.timeScale(), 0);
        EXPECT_TRUE(g.engine().audio().paused());
        c.end(*g.network);
        EXPECT_EQ(g.timeScale(), 1);
        EXPECT_FALSE(g.engine().audio().paused());
        // The revive is given two frames to reach the menu, which by then may be in either of two
        // in-game states.
        g.Frames(2);
        if (c.revives)
            EXPECT_TRUE(g.menu().State() == MenuStates::InGameStart ||
                        g.menu().State() == MenuStates::InGameTimer)
                << "the level is played again";
        else
            EXPECT_EQ(g.menu().State(), MenuStates::Revive4Video);
    }
}

TEST(AdWrapper, ASecondWrapperDestroysItselfAndTheFirstStays) {
    AdsGame g;
    g.Frames(2);
    auto first = g.wrapper();
    ASSERT_TRUE(first);
    GameObject& copy = g.scene().Instantiate(first->gameObject());
    // A weak reference lets the copy die while still telling whether it did; the plain reference
    // must not be used after the frames below.
    std::weak_ptr<GameObject> copyRef = copy.shared_from_this();
    g.Frames(2);
    EXPECT_TRUE(copyRef.expired()) << "the copy's object is gone";
    EXPECT_EQ(g.wrapper(), first);
    EXPECT_EQ(g.network->Count("Init(8f3a1c2d)"), 1) << "only the first started the network";
}

}  // namespace
}  // namespace pb
