// The games service's screens in whole games, headless, driven by scripted button taps: the
// podium button after a lost run shows the local leaderboard with that run's level at the top
// and back returns to the game-over menu; the trophy button shows the achievements. Rendered at
// the phone and desktop shapes the game ships for.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/GamesStore.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

struct GamesScreens : ::testing::Test {
    test::TempDir data;

    EngineOptions Options(const std::string& input, int width, int height) {
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.seed = 7;
        o.dataDir = data.str();
        std::string path = (data.path() / "input.txt").string();
        std::ofstream(path) << input;
        o.inputFile = path;
        return o;
    }
    static void RunTo(GameSession& game, long long frame) {
        while (game.engine().time().frameCount() < frame) ASSERT_TRUE(game.RunFrame());
    }
    template <class T>
    static T& Screen(GameSession& game) {
        for (const auto& root : game.scene().roots())
            if (T* t = root->template GetComponentInChildren<T>(true)) return *t;
        throw std::runtime_error("no screen");
    }
    static std::string Cell(GameObject& row, const char* part) {
        return row.transform().Find(part)->gameObject().GetComponent<Text>()->text();
    }
    /// Lets the games service's worker answer what was asked so far (the answers of a screen
    /// opened in the last frame), so that what follows does not depend on its timing.
    static void Settle(GameSession& game) {
        auto* local = dynamic_cast<LocalGamesService*>(&game.engine().games());
        ASSERT_NE(local, nullptr);
        local->Flush();
    }
    static MenuStates Menu(GameSession& game) {
        return game.root().bindings().menuHandler.Get().State();
    }
};

TEST_F(GamesScreens, APodiumPressAfterALostRunShowsThatLevelOnTopAndBackReturnsToTheMenu) {
    // A fresh store plays the tutorial hole first; this shot holes it (level 2, best 2), and the
    // idle level after it runs out of time.
    constexpr int kMenu = 1500;
    const std::string script = "60 press\n95 release\n" + std::to_string(kMenu) +
                               " button MenuEventGameOver.BtnLeadeBoards\n" +
                               std::to_string(kMenu + 30) + " button LeaderboardScreen.BtnBack\n" +
                               std::to_string(kMenu + 40) +
                               " button MenuEventGameOver.BtnAchievsShow\n";
    GameSession game(Options(script, 640, 360));
    const fs::path shot = test::OutputDir() / "games-leaderboard-after-run.png";
    RunTo(game, kMenu - 1);
    ASSERT_EQ(Menu(game), MenuStates::GameOver);
    ASSERT_EQ(PrefsCenter(game.engine().store()).LvlBestScore(), 2);
    auto& board = Screen<LeaderboardScreen>(game);
    EXPECT_FALSE(board.isShown());

    RunTo(game, kMenu + 1);
    Settle(game);
    game.engine().screenCapture().CaptureScreenshot(shot.string());
    RunTo(game, kMenu + 2);
    ASSERT_TRUE(board.isShown());
    ASSERT_EQ(board.rows().size(), 1u);
    GameObject& top = *board.rows()[0];
    EXPECT_EQ(Cell(top, "Rank"), "1");
    EXPECT_EQ(Cell(top, "Value"), "2");
    EXPECT_EQ(Cell(top, "Player"), LocalGamesService::LoginName());
    EXPECT_TRUE(top.transform().Find("Highlight")->gameObject().activeSelf());
    EXPECT_EQ(Menu(game), MenuStates::GameOver) << "the menu waits under the screen";
    auto picture = LoadPng(shot.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);

    RunTo(game, kMenu + 31);
    EXPECT_FALSE(board.isShown());
    EXPECT_EQ(Menu(game), MenuStates::GameOver);
    EXPECT_TRUE(game.root().bindings().gameOverScene.PanelGameOver().activeInHierarchy());

    RunTo(game, kMenu + 41);
    Settle(game);
    auto& achievements = Screen<AchievementsScreen>(game);
    ASSERT_TRUE(achievements.isShown());
    EXPECT_EQ(achievements.rows().size(), 5u);
    EXPECT_EQ(Cell(*achievements.rows()[0], "Name"), "Warming up");
    EXPECT_EQ(Cell(*achievements.rows()[0], "Status"), "Locked");

    // The report reached the file: a later launch finds it.
    Log log;
    log.SetStderr(false);
    GamesStore store(log, (data.path() / "games.sqlite3").string());
    ASSERT_EQ(store.Scores("best_level").size(), 1u);
    EXPECT_EQ(store.Scores("best_level")[0].value, 2);
}

// Esc (the Android back button) closes the games screens as their back buttons do.
TEST_F(GamesScreens, EscapeClosesTheLeaderboardAndTheAchievements) {
    constexpr int kMenu = 1500;
    const std::string script =
        "60 press\n95 release\n" + std::to_string(kMenu) +
        " button MenuEventGameOver.BtnLeadeBoards\n" + std::to_string(kMenu + 10) +
        " key Escape\n" + std::to_string(kMenu + 20) +
        " button MenuEventGameOver.BtnAchievsShow\n" + std::to_string(kMenu + 30) + " key Escape\n";
    GameSession game(Options(script, 640, 360));
    auto& board = Screen<LeaderboardScreen>(game);
    auto& achievements = Screen<AchievementsScreen>(game);
    RunTo(game, kMenu + 1);
    ASSERT_TRUE(board.isShown());
    RunTo(game, kMenu + 11);
    EXPECT_FALSE(board.isShown());
    EXPECT_EQ(Menu(game), MenuStates::GameOver);
    RunTo(game, kMenu + 21);
    ASSERT_TRUE(achievements.isShown());
    RunTo(game, kMenu + 31);
    EXPECT_FALSE(achievements.isShown());
    EXPECT_EQ(Menu(game), MenuStates::GameOver);
    EXPECT_TRUE(game.root().bindings().gameOverScene.PanelGameOver().activeInHierarchy());
}

// The leaderboard opens on the press and its rows come with the answer of the games service's
// worker, delivered by a later frame of the game loop itself.
TEST_F(GamesScreens, ALeaderboardOpenedBeforeItsAnswerIsFilledByALaterFrame) {
    GameSession game(
        Options("300 button MenuEvent.BtnClose\n"
                "310 button MenuEventGameOver.BtnLeadeBoards\n",
                640, 360));
    RunTo(game, 311);
    auto& board = Screen<LeaderboardScreen>(game);
    ASSERT_TRUE(board.isShown()) << "opened by the press";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long long frames = 0;
    while (board.waiting() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(game.RunFrame());
        ++frames;
    }
    ASSERT_FALSE(board.waiting()) << "still waiting after " << frames << " frames";
    EXPECT_TRUE(board.isShown());
    ASSERT_EQ(board.rows().size(), 1u) << "the best level the press posted";
    EXPECT_EQ(Cell(*board.rows()[0], "Value"),
              std::to_string(PrefsCenter(game.engine().store()).LvlBestScore()));
    EXPECT_EQ(Cell(*board.rows()[0], "Player"), LocalGamesService::LoginName());
}

/// The screens over a store with history, at the screen shapes of phones and desktops.
TEST_F(GamesScreens, BothScreensFitEveryScreenShape) {
    {
        // Progress an earlier launch left: best 23 with two achievements, and other players.
        EngineOptions o = Options("", 64, 64);
        o.inputFile.clear();
        o.noRender = true;
        Engine engine(o);
        PrefsCenter prefs(engine.store());
        prefs.SetSessions(4);
        prefs.SetIsSoundOn(true);
        prefs.SetIsTutorialPassed(true);
        prefs.SetLvlBestScore(23);
        Log log;
        log.SetStderr(false);
        GamesStore store(log, (data.path() / "games.sqlite3").string());
        const std::string me = LocalGamesService::LoginName();
        const std::int64_t day = 86400, start = 1766000000;
        store.AddScore("best_level", me, 9, start);
        store.AddScore("best_level", me, 23, start + 3 * day);
        const char* others[] = {"maya", "olek", "ines", "tom", "sofia", "liam", "noor", "kai"};
        for (int i = 0; i < 8; ++i)
            store.AddScore("best_level", others[i], 41 - 4 * i, start + i * day);
        store.SetProgress("level_5", me, 100, start);
        store.SetProgress("level_10", me, 100, start + 2 * day);
    }
    struct Shape {
        const char* name;
        int width, height;
    } shapes[] = {{"16x9", 640, 360}, {"4x3", 480, 360}, {"19.5x9", 780, 360}, {"21x9", 840, 360}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        // The close button ends the run and opens the menu at once; the sign-in is done by 4 s.
        GameSession game(
            Options("300 button MenuEvent.BtnClose\n"
                    "310 button MenuEventGameOver.BtnLeadeBoards\n"
                    "330 button LeaderboardScreen.BtnBack\n"
                    "340 button MenuEventGameOver.BtnAchievsShow\n",
                    s.width, s.height));
        const std::string tag = std::string("games-") + s.name;
        RunTo(game, 311);
        Settle(game);
        game.engine().screenCapture().CaptureScreenshot(
            (test::OutputDir() / (tag + "-leaderboard.png")).string());
        RunTo(game, 312);
        auto& board = Screen<LeaderboardScreen>(game);
        ASSERT_TRUE(board.isShown());
        ASSERT_EQ(board.rows().size(), 10u);
        int marked = 0;
        for (GameObject* row : board.rows())
            if (row->transform().Find("Highlight")->gameObject().activeSelf()) {
                ++marked;
                EXPECT_EQ(Cell(*row, "Value"), "23");
                EXPECT_EQ(Cell(*row, "Rank"), "6") << "41, 37, 33, 29 and 25 above it";
            }
        EXPECT_EQ(marked, 1);

        // Every part lies on the screen, and the back button beside the card, not on it.
        auto bounds = [&](const char* path) {
            auto frame = UiLayout::Resolve(*game.scene().Find(path));
            EXPECT_TRUE(frame) << path;
            return frame ? UiLayout::ScreenBounds(*frame) : UiRect{};
        };
        const char* base = "Canvas/GamesScreens/Leaderboard/Panel/";
        for (const char* part : {"Title", "BtnBack", "Scroll", "Header"}) {
            UiRect r = bounds((std::string(base) + part).c_str());
            EXPECT_GE(r.x, 0) << part;
            EXPECT_GE(r.y, 0) << part;
            EXPECT_LE(r.x + r.width, s.width + 0.5f) << part;
            EXPECT_LE(r.y + r.height, s.height + 0.5f) << part;
        }
        UiRect back = bounds("Canvas/GamesScreens/Leaderboard/Panel/BtnBack");
        UiRect scroll = bounds("Canvas/GamesScreens/Leaderboard/Panel/Scroll");
        UiRect overlap = UiRect::Intersect(back, scroll);
        EXPECT_EQ(overlap.width * overlap.height, 0);

        RunTo(game, 341);
        Settle(game);
        game.engine().screenCapture().CaptureScreenshot(
            (test::OutputDir() / (tag + "-achievements.png")).string());
        RunTo(game, 342);
        EXPECT_FALSE(board.isShown());
        auto& achievements = Screen<AchievementsScreen>(game);
        ASSERT_TRUE(achievements.isShown());
        EXPECT_EQ(Cell(*achievements.rows()[1], "Status").rfind("Unlocked ", 0), 0u);
        EXPECT_EQ(Cell(*achievements.rows()[2], "Status"), "Locked");
        for (const char* which : {"-leaderboard.png", "-achievements.png"}) {
            auto picture = LoadPng((test::OutputDir() / (tag + which)).string());
            ASSERT_TRUE(picture) << which;
            EXPECT_EQ(picture->width, s.width);
            EXPECT_EQ(picture->height, s.height);
        }
    }
}

}  // namespace
}  // namespace pb
