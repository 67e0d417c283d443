// The menus between runs in whole games, headless, driven by scripted button taps as a
// player's would be: the game-over menu after a lost run, the restart, the gift every few game
// overs, and the shared screenshot.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "engine/platform/Application.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/wiring/CompositionRoot.h"
#include "game/flow/GameController.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuHandler.h"
#include "game/menus/MenuStateEarnCoins.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using GameStates = GameController::GameStates;

/// An idle run ends by time up (10 s) and its text shows 1.5 s: the menu is open well before
/// this many frames from the run's start, and a scripted restart at this period begins the next.
constexpr int kRunFrames = 720;
/// Frames after a run's menu opened by which an interstitial shown with it can be closed.
constexpr int kAdCloseFrames = 240;

struct BetweenRuns : ::testing::Test {
    test::TempDir data;

    /// Rendered runs use a smaller screen of the same shape (the course is laid out alike).
    EngineOptions Options(const std::string& input, bool render = false) {
        EngineOptions o;
        o.headless = true;
        o.noRender = !render;
        o.width = render ? 480 : 960;
        o.height = render ? 320 : 640;
        o.seed = 7;
        o.dataDir = data.str();
        std::string path = (data.path() / "input.txt").string();
        std::ofstream(path) << input;
        o.inputFile = path;
        return o;
    }
    /// The progress an earlier app run left.
    void Before(int bestLevel, int coins, bool tutorialPassed = true) {
        EngineOptions o;
        o.headless = true;
        o.noRender = true;
        o.dataDir = data.str();
        Engine engine(o);
        PrefsCenter prefs(engine.store());
        prefs.SetSessions(3);
        prefs.SetIsSoundOn(true);
        prefs.SetIsTutorialPassed(tutorialPassed);
        prefs.SetLvlBestScore(bestLevel);
        prefs.SetCoinsCount(coins);
    }
    /// Runs until frame `frame` has run (frames count from 1, as the script numbers them).
    static void RunTo(GameSession& game, long long frame) {
        while (game.engine().time().frameCount() < frame) ASSERT_TRUE(game.RunFrame());
    }
    static GameBindings& B(GameSession& game) { return game.root().bindings(); }
    static PrefsCenter Prefs(GameSession& game) { return PrefsCenter(game.engine().store()); }
    static bool GiftShown(GameSession& game) {
        return B(game).gameOverScene.BtnGift().gameObject().activeInHierarchy();
    }
};

// R is a developer key: on the game-over menu of a player's run it must not undo the loss.
TEST_F(BetweenRuns, ROnTheGameOverMenuChangesNothingInAPlayersRunAndRestartsInADevelopmentRun) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "--dev run" : "player's run");
        Before(6, 30);
        EngineOptions o = Options(std::to_string(kRunFrames) + " key R\n");
        o.developer = developer;
        GameSession game(o);
        RunTo(game, kRunFrames - 1);
        ASSERT_EQ(B(game).menuHandler.Get().State(), MenuStates::GameOver);
        int gameOvers = Prefs(game).GameOversCount();

        RunTo(game, kRunFrames + 2);
        GameController& controller = B(game).gameController.Get();
        if (developer) {
            EXPECT_EQ(controller.State(), GameStates::Playing);
            EXPECT_NE(B(game).menuHandler.Get().State(), MenuStates::GameOver);
        } else {
            EXPECT_EQ(controller.State(), GameStates::GameOver);
            EXPECT_EQ(B(game).menuHandler.Get().State(), MenuStates::GameOver);
        }
        EXPECT_EQ(Prefs(game).GameOversCount(), gameOvers);
    }
}

TEST_F(BetweenRuns, ALostRunOpensTheMenuAndRestartPlaysLevelOneKeepingTheBest) {
    Before(6, 30);
    GameSession game(
        Options(std::to_string(kRunFrames) + " button MenuEventGameOver.BtnRestart\n"));
    GameBindings& b = B(game);
    RunTo(game, kRunFrames - 1);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    EXPECT_TRUE(b.gameOverScene.PanelGameOver().activeInHierarchy());
    EXPECT_EQ(b.gameOverScene.TxtLvlAchieve().text(), "LEVEL 1");
    EXPECT_EQ(b.gameOverScene.TxtBestLvlNumb().text(), "6");
    EXPECT_EQ(b.gameOverScene.TxtCoinsQTY().text(), "30");
    EXPECT_EQ(Prefs(game).GameOversCount(), 1);

    RunTo(game, kRunFrames + 2);
    EXPECT_EQ(b.gameController.Get().State(), GameStates::Playing);
    EXPECT_EQ(b.gameController.Get().LevelScore(), 1);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::InGameTimer);
    EXPECT_EQ(b.menuHandler.Get().TxtLevelNumb().text(), "1");
    EXPECT_FALSE(b.gameOverScene.PanelGameOver().activeInHierarchy());
    EXPECT_EQ(Prefs(game).LvlBestScore(), 6);
}

TEST_F(BetweenRuns, AHoledLevelShowsInTheMenuAndTheBestStaysAfterTheRestart) {
    // A fresh store plays the tutorial hole first; this shot holes it (level 2, best 2).
    constexpr int kMenuBy = 1500;
    GameSession game(Options("60 press\n95 release\n" + std::to_string(kMenuBy) +
                             " button MenuEventGameOver.BtnRestart\n"));
    GameBindings& b = B(game);
    RunTo(game, kMenuBy - 1);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    EXPECT_EQ(b.gameOverScene.TxtLvlAchieve().text(), "LEVEL 2");
    EXPECT_EQ(b.gameOverScene.TxtBestLvlNumb().text(), "2");
    RunTo(game, kMenuBy + 2);
    EXPECT_EQ(b.gameController.Get().LevelScore(), 1);
    EXPECT_EQ(b.menuHandler.Get().TxtLevelNumb().text(), "1");
    EXPECT_EQ(Prefs(game).LvlBestScore(), 2);
}

int ShippedGiftShowEvery() {
    std::ifstream in(std::filesystem::path(PARBOUNCE_DEFAULT_ASSETS) / "Scenes" /
                     "MenuSettingsInstaller.json");
    return nlohmann::json::parse(in)["stateGameOver"]["giftShowEvery"].get<int>();
}

TEST_F(BetweenRuns, EveryFewGameOversAGiftOpensPaysAndTheMenuShowsTheNewBalance) {
    const int every = ShippedGiftShowEvery();
    Before(1, 50);
    // Restart after each of the first every-1 menus; at the next one open the gift, tap it and
    // collect. Every third game over of the app run also shows an interstitial over the menu:
    // the player closes it once its close button is there before tapping the menu.
    std::string script;
    std::vector<int> menuTap;  // when each run's menu is tapped
    int runStart = 0;
    for (int run = 1; run <= every; ++run) {
        int tap = runStart + kRunFrames + (run % 3 == 0 ? kAdCloseFrames : 0);
        if (run % 3 == 0) script += std::to_string(tap - 10) + " button HouseAds.Close\n";
        if (run < every) script += std::to_string(tap) + " button MenuEventGameOver.BtnRestart\n";
        menuTap.push_back(tap);
        runStart = tap;
    }
    const int giftMenu = menuTap.back();
    script += std::to_string(giftMenu) + " button MenuEventGameOver.BtnGift\n";
    script += std::to_string(giftMenu + 20) + " button MenuEvent.GiftOpen\n";
    script += std::to_string(giftMenu + 140) + " button MenuEvent.BtnGetCoins\n";
    GameSession game(Options(script));
    GameBindings& b = B(game);

    for (int run = 1; run < every; ++run) {
        RunTo(game, menuTap[run - 1] - 1);
        ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver) << "game over " << run;
        EXPECT_FALSE(GiftShown(game)) << "game over " << run;
    }
    RunTo(game, giftMenu - 1);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    ASSERT_TRUE(GiftShown(game)) << "game over " << every;
    EXPECT_EQ(Prefs(game).GiftCount(), every);

    RunTo(game, giftMenu + 1);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::Gift);
    RunTo(game, giftMenu + 139);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::EarnCoins);
    int won = dynamic_cast<MenuStateEarnCoins&>(*b.menuHandler.Get().CurrentState()).CoinsEarned();
    EXPECT_GE(won, b.giftSettings.minCoins);
    EXPECT_LT(won, b.giftSettings.maxCoins);
    EXPECT_EQ(b.earnCoinsScene.TxtEarnedCoins().text(), std::to_string(won));

    RunTo(game, giftMenu + 141);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    EXPECT_EQ(Prefs(game).CoinsCount(), 50 + won);
    EXPECT_EQ(b.gameOverScene.TxtCoinsQTY().text(), std::to_string(50 + won));
    EXPECT_FALSE(GiftShown(game)) << "back from the reward without bonuses";
}

/// Mean absolute difference of the channels over a square of `half` pixels around a point.
double Difference(const RgbaImage& a, const RgbaImage& b, int cx, int cy, int half) {
    double sum = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            Color32 p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    return sum / n;
}

TEST_F(BetweenRuns, TheSharedScreenshotShowsTheCourseWithoutTheMenu) {
    Before(3, 10);
    namespace fs = std::filesystem;
    const int share = kRunFrames;
    GameSession game(Options(std::to_string(share) + " button MenuEventGameOver.BtnShare\n", true));
    fs::path out = test::OutputDir();
    fs::path playing = out / "between-share-playing.png", menu = out / "between-share-menu.png";
    fs::path shot = fs::path(game.engine().app().persistentDataPath()) / "screenshot2.png";

    RunTo(game, 300);
    game.engine().screenCapture().CaptureScreenshot(playing.string());
    // A capture asked for between frames is taken at the end of the next one.
    RunTo(game, share - 2);
    ASSERT_EQ(B(game).menuHandler.Get().State(), MenuStates::GameOver);
    game.engine().screenCapture().CaptureScreenshot(menu.string());
    RunTo(game, share - 1);
    EXPECT_FALSE(fs::exists(shot));
    RunTo(game, share + 60);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_TRUE(B(game).gameOverScene.PanelGameOver().activeInHierarchy()) << "shown again";
    EXPECT_TRUE(fs::exists(shot.parent_path() / "screenshot2.txt"));
    fs::copy_file(shot, out / "between-share-screenshot2.png",
                  fs::copy_options::overwrite_existing);

    auto shared = LoadPng(shot.string());
    auto withMenu = LoadPng(menu.string());
    auto whilePlaying = LoadPng(playing.string());
    ASSERT_TRUE(shared && withMenu && whilePlaying);
    ASSERT_EQ(shared->width, 480);
    // The middle of the screen, where the menu's card is, and the sky above it: the shared
    // picture is the course as it was played, not the card or the dimming.
    for (auto [x, y] : {std::pair{240, 150}, std::pair{240, 30}, std::pair{300, 210}}) {
        EXPECT_LT(Difference(*shared, *whilePlaying, x, y, 4), 6) << x << ", " << y;
        EXPECT_GT(Difference(*shared, *withMenu, x, y, 4), 30) << x << ", " << y;
    }
}

}  // namespace
}  // namespace pb
