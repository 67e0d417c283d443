// Whole runs of the shipped game, headless, driven by scripted input files as a player's
// presses would drive it, with a fixed seed so every run lays out the same course.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "engine/input/Input.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/flow/GameController.h"
#include "game/menus/MenuHandler.h"
#include "game/themes/ThemesController.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using GameStates = GameController::GameStates;
namespace fs = std::filesystem;

struct Run : ::testing::Test {
    test::TempDir data;

    EngineOptions Options(const std::string& input = "") {
        EngineOptions o;
        o.headless = true;
        o.noRender = true;
        o.width = 960;
        o.height = 640;
        o.seed = 7;
        o.dataDir = data.str();
        if (!input.empty()) {
            std::string path = (data.path() / "input.txt").string();
            std::ofstream(path) << input;
            o.inputFile = path;
        }
        return o;
    }
    /// A store whose player has passed the tutorial, written by an earlier app run.
    void TutorialPassedBefore() {
        EngineOptions o = Options();
        Engine engine(o);
        PrefsCenter prefs(engine.store());
        prefs.SetSessions(3);
        prefs.SetIsTutorialPassed(true);
    }
    static void Frames(GameSession& game, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game.RunFrame());
    }
    static GameBindings& B(GameSession& game) { return game.root().bindings(); }
};

TEST_F(Run, AFreshStoreHolesTheTutorialAndGlidesToLevelTwo) {
    // The aim swings from the first frame; pressed at frame 60 and held 35 frames (the fourth
    // power step), the shot flies into the tutorial's flag and drops into the cup.
    GameSession game(Options("60 press\n95 release\n"));
    GameBindings& b = B(game);
    int holed = 0;
    GameEvent::OnLevelComplete.Add(&holed, [&holed](bool) { ++holed; });
    Frames(game, 2);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::Tutorial);
    Level* tutorial = b.levelsManager.Get().CurrentLevel();

    Frames(game, 240);
    EXPECT_EQ(b.punchCursor.Get().PowerCoeff(), 4);
    EXPECT_EQ(holed, 1);
    EXPECT_EQ(b.gameController.Get().LevelScore(), 2);
    EXPECT_TRUE(PrefsCenter(game.engine().store()).IsTutorialPassed());
    EXPECT_EQ(PrefsCenter(game.engine().store()).LvlBestScore(), 2);

    // The text, then the camera's glide; on arrival the next hole is played on the clock.
    Frames(game, 180);
    Level* next = b.levelsManager.Get().CurrentLevel();
    EXPECT_NE(next, tutorial);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::InGameTimer);
    EXPECT_EQ(b.menuHandler.Get().TxtLevelNumb().text(), "2");
    EXPECT_EQ(b.ball.Get().CurrentState(), BallStates::Start);
    EXPECT_FLOAT_EQ(b.ball.Get().Position().x, next->BallPos().x);
    EXPECT_EQ(b.gameController.Get().State(), GameStates::Playing);
}

TEST_F(Run, AShortTutorialShotIsOfferedAgainAndASecondGoodShotHolesOut) {
    // Pressed at frame 120 and let go 20 frames later, the first shot stops short of the cup.
    GameSession game(Options("120 press\n140 release\n"));
    GameBindings& b = B(game);
    int holed = 0, lost = 0;
    GameEvent::OnLevelComplete.Add(&holed, [&holed](bool) { ++holed; });
    GameEvent::OnOutOfBounds.Add(&lost, [&lost] { ++lost; });
    MenuHandler& menu = b.menuHandler.Get();
    Ball& ball = b.ball.Get();
    Frames(game, 141);
    ASSERT_EQ(ball.CurrentState(), BallStates::Punched);
    MenuState* firstTutorial = menu.CurrentState();
    ASSERT_EQ(menu.State(), MenuStates::Tutorial);

    // Within a few seconds of coming to rest the shot is offered again, not lost.
    int waited = 0;
    while (menu.CurrentState() == firstTutorial && waited < 20 * 60) {
        Frames(game, 1);
        ++waited;
    }
    ASSERT_NE(menu.CurrentState(), firstTutorial) << "no second try in 20 s";
    EXPECT_EQ(menu.State(), MenuStates::Tutorial);
    EXPECT_EQ(menu.TxtGameState().text(), "Touch and hold");
    EXPECT_TRUE(menu.TxtGameState().gameObject().activeSelf());
    EXPECT_EQ(ball.CurrentState(), BallStates::Start);
    EXPECT_EQ(b.punchCursor.Get().CurrentState(), PunchStates::Rotate);
    Level* tutorial = b.levelsManager.Get().CurrentLevel();
    EXPECT_NEAR(ball.Position().x, tutorial->BallPos().x, 1e-3);
    EXPECT_EQ(holed + lost, 0);
    EXPECT_EQ(b.gameController.Get().State(), GameStates::Playing);

    // The good shot of a fresh store, the same frames into the new swing: it holes out.
    Input& input = game.engine().input();
    Frames(game, 59);
    input.Press(input.screenCentre());
    Frames(game, 35);
    input.Release();
    Frames(game, 240);
    EXPECT_EQ(holed, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(b.gameController.Get().LevelScore(), 2);
}

TEST_F(Run, WithTheTutorialPassedAnIdleRunEndsByTimeUp) {
    TutorialPassedBefore();
    GameSession game(Options());
    GameBindings& b = B(game);
    int timeUps = 0;
    GameEvent::OnTimeUp.Add(&timeUps, [&timeUps] { ++timeUps; });
    Frames(game, 2);
    ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::InGameTimer);

    float clock = b.timerShowSettings.timeCountDown;
    float text = b.gameControllerSettings.durTxtState;
    Frames(game, static_cast<int>((clock + text + 1) * 60));
    EXPECT_EQ(timeUps, 1);
    EXPECT_EQ(b.gameController.Get().State(), GameStates::GameOver);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    PrefsCenter prefs(game.engine().store());
    EXPECT_EQ(prefs.GameOversCount(), 1);
    EXPECT_EQ(prefs.TotalPoints(), 1);
    EXPECT_NE(b.ball.Get().CurrentState(), BallStates::Start);
}

TEST_F(Run, AShotOutOfBoundsEndsTheRun) {
    TutorialPassedBefore();
    // Full power (the sixth step) near the middle of the swing flies past the right bound.
    GameSession game(Options("48 press\n94 release\n"));
    GameBindings& b = B(game);
    int outs = 0;
    GameEvent::OnOutOfBounds.Add(&outs, [&outs] { ++outs; });
    Frames(game, 240);
    EXPECT_EQ(outs, 1);
    EXPECT_EQ(b.punchCursor.Get().PowerCoeff(), 6);
    EXPECT_EQ(b.gameController.Get().State(), GameStates::GameOver);
    EXPECT_FALSE(b.ball.Get().RigidBall().simulated());  // frozen where it crossed
    float text = b.gameControllerSettings.durTxtState;
    Frames(game, static_cast<int>(text * 60) + 10);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    EXPECT_EQ(PrefsCenter(game.engine().store()).GameOversCount(), 1);
}

// From the game-over menu into the theme shop: the Desert item's button buys it with the
// coins the player has, the back button returns to the game-over menu, and the next app run
// starts in the desert.
TEST_F(Run, ThemeBoughtAfterAGameOverIsTheLookOfTheNextRun) {
    TutorialPassedBefore();
    {
        Engine engine(Options());
        PrefsCenter(engine.store()).SetCoinsCount(300);
    }
    Color sand;
    {
        GameSession game(
            Options("48 press\n94 release\n"
                    "400 button MenuEventGameOver.BtnThemeshow\n"
                    "410 button UITheme.ClickTheme Canvas/ThemeShop/Scroll/Content/ThemeDesert\n"
                    "420 button MenuEvent.BtnThemeBack\n"));
        GameBindings& b = B(game);
        Frames(game, 405);
        ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::ThemeShow);
        EXPECT_TRUE(b.themesScene.PanelThemes().activeSelf());
        PrefsCenter prefs(game.engine().store());
        // The shot may have collected a coin or two on its way out.
        const int before = prefs.CoinsCount();
        EXPECT_GE(before, 300);
        Frames(game, 10);
        const int after =
            before - b.themesController.Get().FindTheme("desert")->coinSetting.themeCost;
        EXPECT_EQ(prefs.CoinsCount(), after);
        EXPECT_TRUE(prefs.GetIsThemeUnlock("desert"));
        EXPECT_EQ(prefs.CurrentTheme(), "desert");
        EXPECT_EQ(b.themesScene.TxtCoinsQTY().text(), std::to_string(after));
        sand = b.themeDataSettings.GrassUpMat().color();
        EXPECT_EQ(sand, b.themesController.Get().FindTheme("desert")->fieldsColors.colUp);
        Frames(game, 10);
        EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
        EXPECT_FALSE(b.themesScene.PanelThemes().activeSelf());
    }
    GameSession next(Options());
    GameBindings& b = B(next);
    EXPECT_EQ(b.themesController.Get().settings().currentTheme,
              ThemesController::ThemesType::Desert);
    EXPECT_EQ(b.themesController.Get().settings().GrassUpMat().color(), sand);
    EXPECT_EQ(b.levelsManager.Get().CoinMin(), 2);
}

// The back key leaves the shop as its back button does; the trace stamps what scripted taps
// raise, and the theme signals they fire, with the frame of their script line.
TEST_F(Run, EscapeLeavesTheShopAndTheTraceStampsTapsAndThemeSignalsWithTheirFrames) {
    TutorialPassedBefore();
    {
        Engine engine(Options());
        PrefsCenter(engine.store()).SetCoinsCount(300);
    }
    std::string tracePath = (data.path() / "trace.jsonl").string();
    {
        EngineOptions o = Options(
            "48 press\n94 release\n"
            "400 button MenuEventGameOver.BtnThemeshow\n"
            "410 button UITheme.ClickTheme Canvas/ThemeShop/Scroll/Content/ThemeDesert\n"
            "420 key Escape\n");
        o.traceFile = tracePath;
        GameSession game(o);
        GameBindings& b = B(game);
        Frames(game, 419);
        ASSERT_EQ(b.menuHandler.Get().State(), MenuStates::ThemeShow);
        Frames(game, 1);
        EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
        EXPECT_FALSE(b.themesScene.PanelThemes().activeSelf());
        Frames(game, 1);
        EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver) << "a second Esc is no-op";
    }
    std::map<std::string, std::vector<long long>> frames;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        auto record = nlohmann::json::parse(line);
        if (record.value("kind", "") != "event") continue;
        frames[record["name"].get<std::string>()].push_back(record["frame"].get<long long>());
    }
    using Frames = std::vector<long long>;
    EXPECT_EQ(frames["MenuEventGameOver.OnBtnThemesShow"], Frames{400});
    EXPECT_EQ(frames["SignalThemeBuy"], Frames{410});
    // The first is the stored theme applied at start.
    EXPECT_EQ(frames["SignalThemeSelect"].back(), 410);
    EXPECT_EQ(frames["MenuEvent.OnBackFromThemes"], Frames{420});
}

// A run played through real pointer events and recorded (--record) replays headless from its
// recording (--input) with the same seed to the same store and the same trace.
TEST_F(Run, ARecordedRunReplaysToTheSameStoreAndTrace) {
    const int frames = 1200;
    auto readAll = [](const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    auto progress = [](Engine& engine) {
        PrefsCenter p(engine.store());
        return std::vector<int>{p.LvlBestScore(), p.CoinsCount(), p.GameOversCount(),
                                p.TotalPoints(), p.IsTutorialPassed() ? 1 : 0};
    };
    EngineOptions rec = Options();
    rec.recordFile = (data.path() / "run.txt").string();
    rec.traceFile = (data.path() / "recorded.jsonl").string();
    std::vector<int> recorded;
    {
        GameSession game(rec);
        // The tutorial's good shot (it holes out), then the next hole left to its clock.
        for (int f = 1; f <= frames; ++f) {
            if (f == 60) SyntheticEvents::PostMouseButton(true, 470, 400);
            if (f == 70) SyntheticEvents::PostMouseMotion(480, 410);
            if (f == 95) SyntheticEvents::PostMouseButton(false, 490, 405);
            ASSERT_TRUE(game.RunFrame());
        }
        recorded = progress(game.engine());
        ASSERT_EQ(recorded[0], 2) << "the recorded run holed the tutorial";
        ASSERT_EQ(recorded[2], 1) << "and lost the next hole";
    }

    test::TempDir replayData;
    EngineOptions replay = Options();
    replay.dataDir = replayData.str();
    replay.inputFile = rec.recordFile;
    replay.traceFile = (replayData.path() / "replayed.jsonl").string();
    {
        GameSession game(replay);
        Frames(game, frames);
        EXPECT_EQ(progress(game.engine()), recorded);
    }
    std::string original = readAll(rec.traceFile);
    ASSERT_GT(original.size(), 1000u);
    EXPECT_EQ(readAll(replay.traceFile), original);
}

}  // namespace
}  // namespace pb
