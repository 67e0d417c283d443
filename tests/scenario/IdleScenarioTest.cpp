// The shipped game at rest stops drawing: on the game-over card once it has come in and in
// the theme shop, frames still run (time, timers, tweens) but draw nothing and present
// nothing until input or something moving changes what they would draw. Skipping frames must
// not change the run: its trace and its screens are those of a run that draws every frame.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "engine/render/RenderDevice.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

struct Idle : ::testing::Test {
    /// Headless at a small size, drawing, over the player's data folder `data`.
    static EngineOptions Options(const test::TempDir& data, const std::string& input,
                                 const std::string& trace = "") {
        EngineOptions o;
        o.headless = true;
        o.width = 480;
        o.height = 320;
        o.seed = 7;
        o.dataDir = data.str();
        std::string path = (data.path() / "input.txt").string();
        std::ofstream(path) << input;
        o.inputFile = path;
        o.traceFile = trace;
        return o;
    }
    /// A player who has passed the tutorial and has coins to spend.
    static void ReturningPlayer(const test::TempDir& data) {
        Engine engine(Options(data, ""));
        PrefsCenter prefs(engine.store());
        prefs.SetSessions(3);
        prefs.SetIsTutorialPassed(true);
        prefs.SetCoinsCount(300);
    }
    static void Frames(GameSession& game, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game.RunFrame());
    }
    static MenuStates Menu(GameSession& game) {
        return game.root().bindings().menuHandler.Get().State();
    }
};

// The shot goes out of bounds and the game-over card comes in; at frame 400 the player opens
// the theme shop and at 520 leaves it again.
constexpr const char* kToTheShopAndBack =
    "48 press\n94 release\n"
    "400 button MenuEventGameOver.BtnThemeshow\n"
    "520 button MenuEvent.BtnThemeBack\n";

TEST_F(Idle, RestingScreensStopDrawingAndInputWakesThem) {
    test::TempDir data;
    ReturningPlayer(data);
    GameSession game(Options(data, kToTheShopAndBack));
    Engine& engine = game.engine();
    Frames(game, 340);
    ASSERT_EQ(Menu(game), MenuStates::GameOver);
    // The card has come in and waits: no frame draws.
    long long drawn = engine.drawnFrames();
    Frames(game, 59);
    EXPECT_EQ(engine.drawnFrames(), drawn) << "the game-over card at rest is drawn again";
    EXPECT_GE(engine.skippedFrames(), 59);

    // The button opens the shop: it is drawn, then comes to rest too.
    Frames(game, 1);
    ASSERT_EQ(Menu(game), MenuStates::ThemeShow);
    EXPECT_GT(engine.drawnFrames(), drawn);
    Frames(game, 60);
    drawn = engine.drawnFrames();
    Frames(game, 59);
    EXPECT_EQ(engine.drawnFrames(), drawn) << "the shop at rest is drawn again";

    // Back to the card: drawn again at once.
    Frames(game, 1);
    EXPECT_EQ(Menu(game), MenuStates::GameOver);
    EXPECT_EQ(engine.drawnFrames(), drawn + 1);
    EXPECT_EQ(engine.time().frameCount(), 520);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Idle, ARunThatSkipsFramesIsTheRunThatDrawsThemAll) {
    constexpr int kShots[] = {380, 470, 560};
    RgbaImage screens[2][3];
    std::string traces[2];
    long long skipped[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        test::TempDir data;
        ReturningPlayer(data);
        const std::string trace = (data.path() / "trace.jsonl").string();
        {
            GameSession game(Options(data, kToTheShopAndBack, trace));
            for (int frame = 1, shot = 0; frame <= kShots[2]; ++frame) {
                // The second pass draws every frame.
                if (pass == 1) game.engine().DamageScreen();
                ASSERT_TRUE(game.RunFrame());
                if (frame == kShots[shot])
                    screens[pass][shot++] = game.engine().render().ReadPixels();
            }
            skipped[pass] = game.engine().skippedFrames();
        }
        traces[pass] = Slurp(trace);
    }
    EXPECT_GT(skipped[0], 100);
    EXPECT_EQ(skipped[1], 0);
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_FALSE(screens[0][shot].empty());
        EXPECT_EQ(screens[0][shot].pixels, screens[1][shot].pixels) << "frame " << kShots[shot];
    }
    EXPECT_NE(traces[0].find("GameOver"), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
}  // namespace pb
