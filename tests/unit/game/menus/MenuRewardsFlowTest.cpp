/*
 * Plays the menus between two runs as whole chains: a test sets the stored counters, enters a
 * prompt by a state change or test event, presses its button and checks which menu follows. Coins
 * won pass from the EarnCoins state into the stored balance, which the game over menu then shows.
 * Whether that menu offers a gift depends both on the counters and on whether it was opened with
 * bonuses, so tests make the gift due first and then check if it appears.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuStateEarnCoins.h"
#include "game/menus/MenuTestEvent.h"
#include "game/services/AdsCtrl.h"
#include "unit/game/menus/BetweenRunsGame.h"

namespace pb {
namespace {

using test::BetweenRunsGame;

bool GiftShown(BetweenRunsGame& g) {
    return g.b().gameOverScene.BtnGift().gameObject().activeSelf();
}
/// Counters at which a menu with bonuses shows the gift (giftShowEvery is 3).
void GiftDue(BetweenRunsGame& g) {
    // Nine is a multiple of the interval of 3, and no gift is on record yet.
    g.prefs().SetGameOversCount(9);
    g.prefs().SetGiftCount(0);
}

TEST(BetweenRunsFlow, CollectingAddsTheCoinsAndTheMenuShowsTheNewBalanceWithoutAGift) {
    BetweenRunsGame g;
    g.prefs().SetCoinsCount(100);
    // With the gift due by its counters, its absence below comes from the menu being opened
    // without bonuses.
    GiftDue(g);
    // The extra argument is the amount won: 100 + 15 gives the 115 expected in both the store and
    // the label.
    g.menu().ChangeState(MenuStates::EarnCoins, 15);
    ASSERT_TRUE(g.Tap("MenuEvent.BtnGetCoins"));
    EXPECT_EQ(g.prefs().CoinsCount(), 115);
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    EXPECT_EQ(g.b().gameOverScene.TxtCoinsQTY().text(), "115");
    EXPECT_FALSE(GiftShown(g));
    EXPECT_EQ(g.prefs().GiftCount(), 0);
    EXPECT_FALSE(g.b().earnCoinsScene.PanelCoinsEarned().activeSelf());
    EXPECT_TRUE(g.menu().BackGroundFaded().activeSelf());
    AudioSource& source = *g.menu().AudioSource();
    ASSERT_TRUE(source.lastOneShotClip());
    EXPECT_EQ(source.lastOneShotClip()->name(), "Sounds/collect");

    // Nothing won: nothing added, back all the same.
    g.menu().ChangeState(MenuStates::EarnCoins);
    // Entered without an argument, the state holds the default of 0 coins, so the balance stays at
    // 115 while the way back to the menu still works.
    MenuEvent::OnGetCoins.Raise();
    EXPECT_EQ(g.prefs().CoinsCount(), 115);
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);
}

TEST(BetweenRunsFlow, TheCollectEventDuringTheGiftGoesBackPayingNothing) {
    BetweenRunsGame g;
    g.prefs().SetCoinsCount(40);
    GiftDue(g);
    g.menu().ChangeState(MenuStates::Gift);
    LogCapture log(g.engine().log());
    // The Gift state answers the collect event too, although no amount has been won yet: it logs
    // the event and goes back, leaving the 40 coins alone.
    MenuEvent::OnGetCoins.Raise();
    EXPECT_TRUE(log.Contains("<color=blue>GetCoins</color>"));
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);
    EXPECT_EQ(g.prefs().CoinsCount(), 40);
    EXPECT_FALSE(GiftShown(g));
}

TEST(BetweenRunsFlow, AGiftFromTheMenuPaysIntoTheBalance) {
    BetweenRunsGame g;
    g.prefs().SetCoinsCount(100);
    GiftDue(g);
    // True opens the menu with bonuses, which the gift button needs in order to show and be
    // tapped.
    g.menu().ChangeState(MenuStates::GameOver, true);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnGift"));
    ASSERT_TRUE(g.Tap("MenuEvent.GiftOpen"));
    // Nothing is tapped here: the opened gift moves on to EarnCoins by itself within these frames.
    g.Frames(100);
    ASSERT_EQ(g.menu().State(), MenuStates::EarnCoins);
    // Read before collecting, because the tap replaces the state object that holds the amount.
    int won = dynamic_cast<MenuStateEarnCoins&>(*g.menu().CurrentState()).CoinsEarned();
    const auto& gift = g.b().giftSettings;
    // The amount varies within a half-open range: the minimum can be won, the maximum cannot. The
    // later checks therefore use the value read rather than a fixed sum.
    EXPECT_GE(won, gift.minCoins);
    EXPECT_LT(won, gift.maxCoins);
    ASSERT_TRUE(g.Tap("MenuEvent.BtnGetCoins"));
    EXPECT_EQ(g.prefs().CoinsCount(), 100 + won);
    EXPECT_EQ(g.b().gameOverScene.TxtCoinsQTY().text(), std::to_string(100 + won));
}

TEST(BetweenRunsFlow, ClosingTheReviveOfferOpensTheMenuWithoutBonusesAndALaterVideoRevivesNothing) {
    BetweenRunsGame g;
    GiftDue(g);
    int restarts = 0;
    GameEvent::OnRestartLevel.Add(&restarts, [&restarts](bool) { ++restarts; });
    MenuTestEvent::RewardedVideo.Raise();
    LogCapture log(g.engine().log());
    ASSERT_TRUE(g.Tap("MenuEvent.BtnRewVideoClose"));
    EXPECT_TRUE(log.Contains("<color=lime>RewVideoClose</color>"));
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    EXPECT_FALSE(GiftShown(g));
    EXPECT_FALSE(g.b().revive4VideoScene.PanelReviveVideo().activeSelf());

    // The video ends after its offer was closed. The stopped state must no longer listen, or the
    // level would restart underneath the open menu.
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);
}

TEST(BetweenRunsFlow, AFinishedVideoReplaysTheLevelWithItsCollectedCoinsStillGone) {
    BetweenRunsGame g;
    Level& level = *g.b().levelsManager.Get().CurrentLevel();
    // Calling front() on an empty list is undefined, so the test stops here if the level has no
    // coins.
    ASSERT_FALSE(level.Coins().empty());
    Transform& taken = *level.Coins().front().CoinTrans();
    taken.gameObject().SetActive(false);  // collected in the lost run
    g.ctrl().SetLevelScore(4);

    g.menu().ChangeState(MenuStates::ShowText, std::string("Out of bounds!"));
    MenuTestEvent::RewardedVideo.Raise();
    // The finished video asks for a restart without coins, and the game answers by moving the menu
    // to InGameStart.
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_EQ(g.menu().State(), MenuStates::InGameStart);
    // The same object must still be current: a newly built level would have all its coins again
    // and would leave the references taken above dangling.
    EXPECT_EQ(g.b().levelsManager.Get().CurrentLevel(), &level);
    EXPECT_FALSE(taken.gameObject().activeSelf());
    EXPECT_EQ(g.ctrl().LevelScore(), 4) << "the run goes on where it stood";
    EXPECT_EQ(g.menu().TxtLevelNumb().text(), "4");
    EXPECT_FALSE(g.b().revive4VideoScene.PanelReviveVideo().activeSelf());
}

TEST(BetweenRunsFlow, TheRatingPromptsNoOpensTheMenuWithBonuses) {
    BetweenRunsGame g;
    GiftDue(g);
    MenuTestEvent::RateUs.Raise();
    ASSERT_TRUE(g.Tap("MenuEvent.BtnRateUsNo"));
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    // The counters are the same as after closing the revive offer, where the gift stays hidden;
    // here the menu opens with bonuses, so it shows.
    EXPECT_TRUE(GiftShown(g));
    EXPECT_FALSE(g.b().rateUsScene.PanelRateUs().activeSelf());
    EXPECT_TRUE(g.menu().BackGroundFaded().activeSelf());
}

/// The yes answer opens the game's page in the store, remembers that the player rated, and
/// goes on to the menu with bonuses as the no answer does.
TEST(BetweenRunsFlow, TheRatingPromptsYesOpensTheStorePageAndTheMenuWithBonuses) {
    BetweenRunsGame g;
    GiftDue(g);
    MenuTestEvent::RateUs.Raise();
    // A fresh PrefsCenter over the engine's store reads what was really stored, not a value that
    // another object may be holding.
    EXPECT_FALSE(PrefsCenter(g.engine().store()).IsRateUs());
    ASSERT_TRUE(g.Tap("MenuEvent.BtnRateUsYes"));
    // The exact count rules out a page opened twice and guards the index below against an empty
    // list.
    ASSERT_EQ(g.engine().app().openedUrls().size(), 1u);
    EXPECT_EQ(g.engine().app().openedUrls()[0],
              "https://play.google.com/store/apps/details?id=com.parbounce.golf");
    EXPECT_TRUE(PrefsCenter(g.engine().store()).IsRateUs()) << "the answer is kept";
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    EXPECT_TRUE(GiftShown(g));
    EXPECT_FALSE(g.b().rateUsScene.PanelRateUs().activeSelf());
}

}  // namespace
}  // namespace pb
