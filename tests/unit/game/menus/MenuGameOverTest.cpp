/*
 * Drives the game-over menu inside a BetweenRunsGame: the tests store counters, coins or a score,
 * switch the menu to GameOver, tap buttons by handler name and read back the scene, the
 * preferences and what the platform recorded. The second argument of ChangeState turns the bonuses
 * on, and without it no gift appears. Preferences are written before the state is entered, and the
 * state is entered again after a change, so that gift, labels and theme sign follow the new
 * values. Time moves only through Frames, which the wiggle and share tests count to check
 * durations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvent.h"
#include "game/menus/MenuEventGameOver.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/services/ShareCtrl.h"
#include "game/services/ShareNotice.h"
#include "game/themes/UITheme.h"
#include "unit/game/menus/BetweenRunsGame.h"

namespace pb {
namespace {

using test::BetweenRunsGame;

// The two stored numbers that decide about the gift. What counts is the distance between them, not
// either value alone.
struct Counters {
    int gameOvers, gifts;
};

void SetCounters(BetweenRunsGame& g, Counters c) {
    g.prefs().SetGameOversCount(c.gameOvers);
    g.prefs().SetGiftCount(c.gifts);
}

bool GiftShown(BetweenRunsGame& g) {
    return g.b().gameOverScene.BtnGift().gameObject().activeSelf();
}

TEST(MenuStateGameOver, NoGiftWithoutBonusesWhateverTheCounters) {
    BetweenRunsGame g;
    // The distances are 3, 100, 100 and 3, all at or above the default cadence of 3. With bonuses
    // each pair would bring a gift, so only their absence can hide it here.
    for (Counters c : {Counters{10, 7}, Counters{100, 0}, Counters{0, 100}, Counters{3, 0}}) {
        SetCounters(g, c);
        g.menu().ChangeState(MenuStates::GameOver);
        EXPECT_FALSE(GiftShown(g)) << c.gameOvers << " " << c.gifts;
        // A gift that is not shown must not be counted either, or the next one with bonuses would
        // come late.
        EXPECT_EQ(g.prefs().GiftCount(), c.gifts);
        // An explicit false has to behave like the omitted argument above.
        g.menu().ChangeState(MenuStates::GameOver, false);
        EXPECT_FALSE(GiftShown(g));
    }
}

TEST(MenuStateGameOver, AGiftDueByTheCountersShowsWigglesAndIsCountedOnce) {
    BetweenRunsGame g;  // giftShowEvery 3
    // 10 - 7 = 3 just reaches the cadence. Showing the gift raises its count to 10, which makes
    // the distance 0 for the visits further down.
    SetCounters(g, {10, 7});
    g.menu().ChangeState(MenuStates::GameOver, true);
    ASSERT_TRUE(GiftShown(g));
    EXPECT_EQ(g.prefs().GiftCount(), 10);
    auto& menu = dynamic_cast<MenuStateGameOver&>(*g.menu().CurrentState());
    EXPECT_TRUE(menu.SeqBonusAngles().IsActive());
    EXPECT_TRUE(menu.SeqBonusScale().IsActive());

    // It swings from -24 to +24 degrees and breathes up to 1.2 times in 1.1 s, and back.
    Transform& gift = g.b().gameOverScene.BtnGift();
    // Read before any frame has run, so this is the resting scale that the pulse is measured
    // against and has to return to.
    Vec3 scale = gift.localScale();
    // Angles are expected in the range from 0 to 360, so -24 degrees reads as 336.
    EXPECT_NEAR(gift.localEulerAngles().z, 360 - 24, 0.01);
    // 66 frames at 60 a second are 1.1 s, one way of the swing. The next 66 bring it back.
    g.Frames(66);
    EXPECT_NEAR(gift.localEulerAngles().z, 24, 0.5);
    EXPECT_NEAR(gift.localScale().x, scale.x * 1.2f, 0.01);
    // The pulse works on x and y only. The tight tolerance would show any scaling of z.
    EXPECT_NEAR(gift.localScale().z, scale.z, 1e-6);
    g.Frames(66);
    EXPECT_NEAR(gift.localEulerAngles().z, 360 - 24, 0.5);
    EXPECT_NEAR(gift.localScale().x, scale.x, 0.01);

    // Back from a side screen (the theme shop or the gift open it without bonuses), and even
    // with bonuses, the counters are level now: no gift.
    g.menu().ChangeState(MenuStates::GameOver);
    EXPECT_FALSE(GiftShown(g));
    EXPECT_EQ(gift.localScale(), scale) << "the pulse ended with the menu";
    g.menu().ChangeState(MenuStates::GameOver, true);
    EXPECT_FALSE(GiftShown(g));
    EXPECT_EQ(g.prefs().GiftCount(), 10);
}

// A gift is due when the counters are at least giftShowEvery apart, whichever is larger. With 15,
// the pair 20 and 6 is 14 apart and shows nothing, while 6 and 21 is 15 apart and shows one.
TEST(MenuStateGameOver, TheCadenceCountsTheDifferenceEitherWay) {
    struct Case {
        Counters counters;
        bool shown;
    };
    struct Every {
        int giftShowEvery;
        std::vector<Case> cases;
    } runs[] = {
        // 100 below, as the game controller's gift test leaves the counters.
        {15, {{{5, 5 - 100}, true}, {{20, 6}, false}, {{6, 21}, true}}},
        {1, {{{5, 5 - 100}, true}, {{1, 0}, true}, {{4, 4}, false}}},
        {3, {{{5, 8}, true}, {{5, 7}, false}, {{9, 7}, false}, {{9, 6}, true}}},
    };
    for (const Every& run : runs) {
        // The cadence is handed over at construction, so each value needs a game of its own. The
        // cases within one run share that game and reset only the counters.
        BetweenRunsGame g({.giftShowEvery = run.giftShowEvery});
        for (const Case& c : run.cases) {
            SetCounters(g, c.counters);
            g.menu().ChangeState(MenuStates::GameOver, true);
            EXPECT_EQ(GiftShown(g), c.shown)
                << run.giftShowEvery << ": " << c.counters.gameOvers << " " << c.counters.gifts;
            // A shown gift sets its count to the number of game overs even when that lowers it, as
            // from 8 to 5. Otherwise the count stays as it was.
            EXPECT_EQ(g.prefs().GiftCount(), c.shown ? c.counters.gameOvers : c.counters.gifts);
        }
    }
}

TEST(MenuStateGameOver, ShowsTheLevelReachedTheBestLevelAndTheCoins) {
    BetweenRunsGame g;
    g.prefs().SetLvlBestScore(12);
    g.prefs().SetCoinsCount(345);
    // The level reached, 7, differs from the best level, 12, so a mix-up of the two labels would
    // show. The first label carries the prefix "LEVEL", the second is the bare number.
    g.ctrl().SetLevelScore(7);
    g.menu().ChangeState(MenuStates::GameOver);
    auto& sc = g.b().gameOverScene;
    EXPECT_TRUE(sc.PanelGameOver().activeSelf());
    EXPECT_TRUE(g.menu().BackGroundFaded().activeSelf());
    EXPECT_EQ(sc.TxtLvlAchieve().text(), "LEVEL 7");
    EXPECT_EQ(sc.TxtBestLvlNumb().text(), "12");
    EXPECT_EQ(sc.TxtCoinsQTY().text(), "345");
    EXPECT_FALSE(sc.BtnRewVideo().gameObject().activeSelf()) << "never shown";
    // Off this platform the reset button keeps the scene's state.
    EXPECT_FALSE(sc.BtnResetAchievs()->activeSelf());

    g.menu().ChangeState(MenuStates::InGameStart);
    EXPECT_FALSE(sc.PanelGameOver().activeSelf());
    EXPECT_FALSE(g.menu().BackGroundFaded().activeSelf());
}

TEST(MenuStateGameOver, TheSoundButtonSwapsItsIconAndOnlyTheSwitchOnClickIsHeard) {
    BetweenRunsGame g;
    g.menu().ChangeState(MenuStates::GameOver);
    const auto& settings = g.b().gameOverSettings;
    Image& icon = g.b().gameOverScene.IconSound();
    AudioSource& source = *g.menu().AudioSource();
    EXPECT_EQ(icon.sprite(), settings.soundOn);

    // Shots are counted relative to this value, so sounds played earlier do not matter.
    int shots = source.oneShotCount();
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnSoundOn"));
    EXPECT_EQ(icon.sprite(), settings.soundOff);
    EXPECT_FALSE(g.prefs().IsSoundOn());
    // Switching off still plays the click, only at scale 0. The count therefore rises by one
    // although nothing is heard, which means the setting changes before the click's volume is
    // chosen.
    ASSERT_EQ(source.oneShotCount(), shots + 1);
    EXPECT_EQ(source.lastOneShotClip(), g.menu().Click().sound);
    EXPECT_EQ(source.lastOneShotScale(), 0) << "switched off: silent";

    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnSoundOn"));
    EXPECT_EQ(icon.sprite(), settings.soundOn);
    EXPECT_TRUE(g.prefs().IsSoundOn());
    EXPECT_EQ(source.lastOneShotScale(), g.menu().Click().volume) << "switched on: heard";

    // A new menu shows the stored setting.
    g.Tap("MenuEventGameOver.BtnSoundOn");
    g.menu().ChangeState(MenuStates::GameOver);
    EXPECT_EQ(icon.sprite(), settings.soundOff);
}

TEST(MenuStateGameOver, LikeOpensTheLinkAndTheVideoButtonOnlyAsksTheFacade) {
    BetweenRunsGame g;
    g.menu().ChangeState(MenuStates::GameOver);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnLike"));
    // An assertion that ends the test, because the next check reads element 0.
    ASSERT_EQ(g.engine().app().openedUrls().size(), 1u);
    const std::string& link = g.b().gameOverSettings.linkToLike;
    EXPECT_EQ(g.engine().app().openedUrls()[0], link);
    // A headless run opens no browser: the screen says so and the link waits on the clipboard.
    EXPECT_FALSE(g.engine().app().lastLinkOpened());
    auto notice = ShareCtrl::Of(g.scene()).Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isShown());
    const std::string& said = notice->gameObject().GetComponentInChildren<Text>(true)->text();
    EXPECT_NE(said.find("No browser opened"), std::string::npos) << said;
    EXPECT_NE(said.find(link), std::string::npos) << said;
    EXPECT_EQ(g.engine().app().clipboardText(), link);

    // The event is raised directly here instead of through a tap. Its effect is seen in a log
    // line, and the menu has to stay where it is.
    LogCapture log(g.engine().log());
    MenuEventGameOver::OnBtnRewVideo4Coins.Raise();
    EXPECT_TRUE(log.Contains("Myreviveee"));
    EXPECT_EQ(g.menu().State(), MenuStates::GameOver);
    // Nobody listens to these.
    MenuState* current = g.menu().CurrentState();
    for (const char* handler :
         {"MenuEventGameOver.BtnLeadeBoards", "MenuEventGameOver.BtnAchievsShow"})
        EXPECT_TRUE(g.Tap(handler)) << handler;
    // Comparing the object, not just the kind of state, would also reveal a game-over menu that
    // had been replaced by a new one.
    EXPECT_EQ(g.menu().CurrentState(), current);
}

// A like page whose link the platform refuses to open: the screen says so, and nothing goes
// to the clipboard.
TEST(MenuStateGameOver, ALikeLinkThatCannotBeOpenedSaysSo) {
    BetweenRunsGame g({.linkToLike = "javascript:alert(1)"});
    g.menu().ChangeState(MenuStates::GameOver);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnLike"));
    // A refused link is not recorded at all. In the test above the link was recorded although no
    // browser opened, and that case is the one that fills the clipboard.
    EXPECT_TRUE(g.engine().app().openedUrls().empty());
    auto notice = ShareCtrl::Of(g.scene()).Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isShown());
    EXPECT_EQ(notice->gameObject().GetComponentInChildren<Text>(true)->text(),
              "The like page's link cannot be opened");
    EXPECT_EQ(g.engine().app().clipboardText(), "");
}

TEST(MenuStateGameOver, TheGiftButtonOpensTheGiftAndRestartStartsANewRun) {
    BetweenRunsGame g;
    // 3 - 0 = 3 reaches the default cadence, so the gift button is showing when it is tapped.
    SetCounters(g, {3, 0});
    g.menu().ChangeState(MenuStates::GameOver, true);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnGift"));
    EXPECT_EQ(g.menu().State(), MenuStates::Gift);
    EXPECT_FALSE(g.b().gameOverScene.PanelGameOver().activeSelf());
    // Zero covers both wiggle tweens, and it also means that the gift state starts none of its own
    // before the box is tapped.
    EXPECT_EQ(g.scene().Service<TweenManager>().size(), 0) << "the wiggle was cleared";

    g.menu().ChangeState(MenuStates::GameOver);
    int restarts = 0;
    GameEvent::OnRestartGame.Add(&restarts, [&restarts] { ++restarts; });
    // Any value other than 1 will do: the restart has to put the level back to 1.
    g.ctrl().SetLevelScore(5);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnRestart"));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(g.ctrl().LevelScore(), 1);
    EXPECT_EQ(g.menu().State(), MenuStates::InGameStart);
}

// Binary mode leaves line ends untouched, so the text can be compared exactly. A file that cannot
// be opened gives an empty string, which fails the comparison instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MenuStateGameOver, ShareHidesThePanelForAboutSixTenthsOfASecond) {
    BetweenRunsGame g({.render = true});
    g.ctrl().SetLevelScore(12);
    g.menu().ChangeState(MenuStates::GameOver);
    GameObject& panel = g.b().gameOverScene.PanelGameOver();
    AudioSource& source = *g.menu().AudioSource();

    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnShare"));
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(g.menu().BackGroundFaded().activeSelf());
    // 0.01 s, then the camera sound and the screenshot; 0.5 s for the file; the share; 0.1 s.
    int hiddenFrames = 0;
    // The panel's return ends the loop. The limit of 120 frames keeps a share that never finishes
    // from hanging the test.
    while (!panel.activeSelf() && hiddenFrames < 120) {
        g.Frames(1);
        ++hiddenFrames;
    }
    // The waits add up to 0.01 + 0.5 + 0.1 = 0.61 s, or 36.6 frames. The upper bound of 39 leaves
    // room for each wait to end on a whole frame.
    EXPECT_GE(hiddenFrames, 36);  // 0.6 s at 60 frames a second
    EXPECT_LE(hiddenFrames, 39);
    EXPECT_TRUE(g.menu().BackGroundFaded().activeSelf());
    // A missing clip becomes an empty name, so the check fails cleanly instead of dereferencing
    // null.
    EXPECT_EQ(source.lastOneShotClip() ? source.lastOneShotClip()->name() : "",
              "Sounds/camera_shutter");

    const auto& share = g.b().share;
    std::string message = share.GetMessage(12);
    EXPECT_EQ(message, share.reachLevel + " 12 " + share.hashTagGame + " " + share.question);
    std::filesystem::path dataDir = g.engine().app().persistentDataPath();
    EXPECT_TRUE(std::filesystem::exists(dataDir / "screenshot2.png"));
    // The same message and address go to two places with different separators: a line each in the
    // text file, a single space between them on the clipboard.
    EXPECT_EQ(ReadFile(dataDir / "screenshot2.txt"), message + "\n" + share.GameUrl() + "\n");
    EXPECT_EQ(g.engine().app().clipboardText(), message + " " + share.GameUrl());
    EXPECT_TRUE(g.engine().androidBridge().calls().empty()) << "no Android here";
}

// Ten frames end inside the share's waits of about 0.6 s, and sixty more go well past them. The
// share still has to leave its screenshot, but must not bring back the panel of a menu that is no
// longer current.
TEST(MenuStateGameOver, AMenuLeftDuringTheShareStaysHidden) {
    BetweenRunsGame g({.render = true});
    g.menu().ChangeState(MenuStates::GameOver);
    ASSERT_TRUE(g.Tap("MenuEventGameOver.BtnShare"));
    g.Frames(10);
    g.menu().ChangeState(MenuStates::InGameStart);  // the restart key does this
    g.Frames(60);
    EXPECT_FALSE(g.b().gameOverScene.PanelGameOver().activeSelf());
    EXPECT_FALSE(g.menu().BackGroundFaded().activeSelf());
    EXPECT_TRUE(std::filesystem::exists(
        std::filesystem::path(g.engine().app().persistentDataPath()) / "screenshot2.png"));
}

TEST(MenuStateGameOver, TheNewThemeSignShowsOnceTheBalancePaysForALockedTheme) {
    BetweenRunsGame g;
    std::vector<UITheme*>& items = g.menu().MenuThemes();
    ASSERT_FALSE(items.empty()) << "the shop lists the themes";
    // INT_MAX stands for "no locked theme found", which the assertion after the loop rules out.
    int cheapest = INT_MAX;
    for (UITheme* item : items)
        if (!item->IsThemeUnlock()) cheapest = std::min(cheapest, item->Price());
    ASSERT_LT(cheapest, INT_MAX);
    // Keeps cheapest - 1 below from becoming a negative balance.
    ASSERT_GT(cheapest, 0);
    GameObject& sign = g.b().gameOverScene.SignNewTheme();

    g.prefs().SetCoinsCount(cheapest - 1);
    g.menu().ChangeState(MenuStates::GameOver);
    EXPECT_FALSE(sign.activeSelf());
    // The sign is worked out when the menu opens, so the state is entered again after the balance
    // changes. One coin short hides it and the exact price shows it.
    g.prefs().SetCoinsCount(cheapest);
    g.menu().ChangeState(MenuStates::GameOver);
    EXPECT_TRUE(sign.activeSelf()) << "exactly the price";
    EXPECT_NE(MenuStateGameOver::FirstNewTheme(items), nullptr);

    // Every theme owned: nothing new to buy, however rich.
    for (UITheme* item : items) g.prefs().SetIsThemeUnlock(item->ThemeName(), true);
    g.prefs().SetCoinsCount(1000000);
    g.menu().ChangeState(MenuStates::GameOver);
    EXPECT_FALSE(sign.activeSelf());
}

}  // namespace
}  // namespace pb
