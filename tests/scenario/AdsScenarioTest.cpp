// The ads, the revive and the share popup in whole games, headless, with the desktop house-ad
// network and scripted input: screenshots of what the player sees are kept in the test output.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/menus/MenuTestEvent.h"
#include "game/services/FbShareManager.h"
#include "game/themes/UITheme.h"
#include "unit/game/services/AdsGame.h"

namespace pb {
namespace {

using test::AdsGame;

/// An idle run ends by time up after 10 s and its text shows 1.5 s: the game-over menu is open
/// well within this many frames of a run's start.
constexpr int kRunFrames = 720;

// Asks for the capture and then runs one frame, so each shot also moves the game on by a frame.
// The path is returned for tests that read the picture back.
std::string Shot(AdsGame& g, const std::string& name) {
    auto path = (test::OutputDir() / ("ads-" + name + ".png")).string();
    g.engine().screenCapture().CaptureScreenshot(path);
    g.Frames(1);
    return path;
}

// The cast is to a reference, so a network of another type throws std::bad_cast instead of giving
// a null pointer.
HouseAdNetwork& House(AdsGame& g) {
    return dynamic_cast<HouseAdNetwork&>(*g.wrapper()->network());
}

// With no input given nothing is pressed, and a run goes idle until its time is up.
AdsGame::Options Rendered(std::string input = {}) {
    AdsGame::Options o;
    o.scripted = false;
    o.render = true;
    o.width = 640;
    o.height = 360;
    o.input = std::move(input);
    return o;
}

// Plays three idle runs in a row, the restarts coming from the script, and checks that only the
// third loss opens the interstitial.
TEST(AdsScenario, TheThirdLostRunShowsTheHouseInterstitialAndFreezesTheClockUntilItCloses) {
    // Presses restart at frames 720 and 1440, each time after the current run has ended and its
    // menu is open.
    std::string input = std::to_string(kRunFrames) + " button MenuEventGameOver.BtnRestart\n" +
                        std::to_string(2 * kRunFrames) + " button MenuEventGameOver.BtnRestart\n";
    AdsGame g(Rendered(input));
    // A run needs 11.5 s, or 690 frames at 60 a second, so at frame 710 the menu is open and the
    // restart at 720 is still to come.
    g.Frames(kRunFrames - 10);
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);
    EXPECT_TRUE(House(g).bannerVisible()) << "the banner shows at game over";
    Shot(g, "banner-at-game-over");
    // The shot took one frame, so this reaches frame 731, just past the first restart.
    g.Frames(20);
    EXPECT_FALSE(House(g).bannerVisible()) << "the restart hides it";
    EXPECT_EQ(House(g).showing(), HouseAdNetwork::Showing::None);
    // Ends at frame 1451, past the second restart: the second game over has come and gone without
    // an ad.
    g.Frames(kRunFrames);
    EXPECT_EQ(House(g).showing(), HouseAdNetwork::Showing::None) << "not on the second";

    ASSERT_TRUE(g.FramesUntil(
        [&] { return House(g).showing() == HouseAdNetwork::Showing::Interstitial; }, kRunFrames));
    EXPECT_EQ(g.timeScale(), 0);
    // Compared exactly below, which works because a time scale of 0 adds nothing to the game time.
    double frozenAt = g.engine().time().time();
    std::string shot = Shot(g, "interstitial-third-game-over");
    g.Frames(60);
    EXPECT_EQ(g.engine().time().time(), frozenAt) << "game time stands still";
    EXPECT_FALSE(g.Tap("HouseAds.Close")) << "no close button during the first seconds";
    // Frames go on while game time stands still, so the button's delay cannot be counted in game
    // time.
    ASSERT_TRUE(g.FramesUntil([&] { return House(g).closeButtonShown(); }, 240));
    Shot(g, "interstitial-close-button");
    ASSERT_TRUE(g.Tap("HouseAds.Close"));
    g.Frames(2);
    EXPECT_EQ(House(g).showing(), HouseAdNetwork::Showing::None);
    EXPECT_EQ(g.timeScale(), 1);
    EXPECT_GT(g.engine().time().time(), frozenAt);
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);

    // What the screenshot shows: the ad's dark card over the whole screen, not the course.
    auto image = LoadPng(shot);
    ASSERT_TRUE(image);
    // A pixel 4 in from the left and 4 short of the picture's height, away from anything in the
    // middle of the screen.
    Color32 corner = image->At(4, image->height - 4);
    // The sum of three channels, so under 120 means an average below 40 each.
    EXPECT_LT(corner.r + corner.g + corner.b, 120) << "the dimmed backdrop of the ad";
}

// Raises the offer from the game-over menu, lets the video run out and closes it. The revive must
// come with the close, not when the video ends.
TEST(AdsScenario, TheReviveOfferWatchedToTheEndRevivesTheLevel) {
    AdsGame g(Rendered());
    g.Frames(kRunFrames - 10);
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    int level = g.ctrl().LevelScore();
    // The handler runs within Raise, so the state is checked with no frame in between.
    MenuTestEvent::RewardedVideo.Raise();
    ASSERT_EQ(g.menu().State(), MenuStates::Revive4Video);
    g.Frames(2);
    ASSERT_TRUE(g.Tap("MenuEvent.BtnRewVideoOK"));
    ASSERT_EQ(House(g).showing(), HouseAdNetwork::Showing::RewardedVideo);
    EXPECT_EQ(g.timeScale(), 0);
    g.Frames(60);
    Shot(g, "rewarded-video-countdown");
    // The video's length in frames plus half a second to spare; a 5 s video would give 330. The 60
    // frames already run add to that margin.
    int frames = static_cast<int>(House(g).records().videoSeconds * 60) + 30;
    g.Frames(frames);
    Shot(g, "rewarded-video-earned");
    EXPECT_EQ(g.menu().State(), MenuStates::Revive4Video) << "revived after the close";
    ASSERT_TRUE(g.Tap("HouseAds.Close"));
    g.Frames(3);
    EXPECT_EQ(g.timeScale(), 1);
    // A few frames after the close the level may be at its start or already on the timer, so
    // either state will do.
    EXPECT_TRUE(g.menu().State() == MenuStates::InGameStart ||
                g.menu().State() == MenuStates::InGameTimer);
    EXPECT_EQ(g.ctrl().LevelScore(), level) << "the same level is played again";
    EXPECT_EQ(g.wrapper()->count, 1);
    EXPECT_EQ(g.engine().store().GetInt("adstype"), 1);
}

// Asks for a theme the player cannot afford, which opens the share popup, and follows the reward
// through both paid shares and a third that pays nothing.
TEST(AdsScenario, TheShopsPopupPays750Then1000ThenNothing) {
    AdsGame::Options o = Rendered();
    AdsGame g(o);
    g.Frames(kRunFrames - 10);
    ASSERT_EQ(g.menu().State(), MenuStates::GameOver);
    // Tries the tap again each frame until it lands, for up to 120 frames.
    ASSERT_TRUE(g.FramesUntil([&] { return g.Tap("MenuEventGameOver.BtnThemeshow"); }, 120));
    g.Frames(30);
    auto popup = FbShareManager::Instance(g.scene());
    ASSERT_TRUE(popup);
    // Clicks the theme's component directly, without a tap on the screen. A failed ASSERT in here
    // leaves only the lambda, so the popup checks after each call still run.
    auto buyHarbor = [&] {
        GameObject* item = g.scene().FindDeep("ThemeHarbor");
        ASSERT_TRUE(item);
        item->GetComponent<UITheme>()->ClickTheme();
    };
    // Coin totals, not single rewards: 750 after the first share, then 750 + 1000 = 1750.
    const int expected[] = {750, 1750};
    const char* messages[] = {"Share on facebook to get 750 coin! to unlock first 4 location",
                              "Share on facebook to get 1000 coin to unlock last location!"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        buyHarbor();
        ASSERT_TRUE(popup->isOpen());
        EXPECT_EQ(popup->fbShareTxt.lock()->text(), messages[i]);
        g.Frames(2);
        Shot(g, "share-popup-" + std::to_string(i + 1));
        ASSERT_TRUE(g.Tap("FbShareManager.FbShareBt"));
        g.Frames(3);
        EXPECT_EQ(g.prefs().CoinsCount(), expected[i]);
        // The stored count goes up with each paid share, to 1 and then 2, and must still be 2
        // after the unpaid one.
        EXPECT_EQ(g.engine().store().GetInt("Sharefb"), i + 1);
        EXPECT_FALSE(popup->isOpen()) << "a paid share closes the popup";
        EXPECT_EQ(popup->coinTxt.lock()->text(), std::to_string(expected[i]));
    }
    EXPECT_TRUE(std::filesystem::exists(g.engine().app().temporaryCachePath() + "/shared img.png"));
    EXPECT_NE(g.engine().app().clipboardText().find("play.google.com"), std::string::npos);

    // Still short of coins (Harbor costs more), but no rewarded share is left: no popup.
    g.prefs().SetCoinsCount(0);
    buyHarbor();
    EXPECT_FALSE(popup->isOpen());
    // Opened anyway, a third share pays nothing and leaves the popup open.
    g.scene().Service<UiHandlerRegistry>().Invoke("FbShareManager.FbPopUpOpen", nullptr);
    // The text names no sum once both rewards are used up.
    EXPECT_EQ(popup->fbShareTxt.lock()->text(), "Share on facebook");
    ASSERT_TRUE(g.Tap("FbShareManager.FbShareBt"));
    g.Frames(3);
    // The coins were set to 0 above, so a payment of any size would show here.
    EXPECT_EQ(g.prefs().CoinsCount(), 0);
    EXPECT_EQ(g.engine().store().GetInt("Sharefb"), 2);
    EXPECT_TRUE(popup->isOpen());
}

}  // namespace
}  // namespace pb
