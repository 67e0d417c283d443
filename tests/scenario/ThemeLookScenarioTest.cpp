// The course as a player sees it in every theme at 16:9 and 19.5:9: a shot in flight with its
// trail over the course, the cup and the strata, then the run closed and the game-over menu
// over the course, where the trail has faded out. Screenshots go to the test output folder
// (theme-look/); the checks read the drawn pixels and the trail's material.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSession.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/PrefsCenter.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuHandler.h"
#include "game/trail/TrailCover.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

struct ThemeShape {
    const char* theme;
    const char* shape;
    int width, height;
};

std::string Name(const ::testing::TestParamInfo<ThemeShape>& info) {
    std::string shape = info.param.shape;
    for (char& c : shape)
        if (c == '.' || c == ':') c = '_';
    return std::string(info.param.theme) + "_" + shape;
}

float Luma(Color32 c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.0f; }

int Distance(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class ThemeLook : public ::testing::TestWithParam<ThemeShape> {
  protected:
    // Frames of 1/30 s: a power step lasts about four of them.
    static constexpr int kPress = 20, kRelease = 31, kInFlight = 45, kClose = 50, kMenu = 140;

    EngineOptions Options() {
        EngineOptions o;
        o.headless = true;
        o.width = GetParam().width;
        o.height = GetParam().height;
        o.seed = 11;
        o.fixedFrameSeconds = 1.0f / 30;
        o.dataDir = data.str();
        const std::string path = (data.path() / "input.txt").string();
        std::ofstream(path) << kPress << " press\n"
                            << kRelease << " release\n"
                            << kClose << " button MenuEvent.BtnClose\n";
        o.inputFile = path;
        return o;
    }
    void PlayedBefore() {
        Engine engine(Options());
        PrefsCenter prefs(engine.store());
        prefs.SetIsTutorialPassed(true);
        prefs.SetCurrentTheme(GetParam().theme);
    }
    fs::path Shot(GameSession& game, const std::string& what) {
        fs::path path =
            test::OutputDir() / "theme-look" /
            (std::string(GetParam().theme) + "-" + GetParam().shape + "-" + what + ".png");
        fs::create_directories(path.parent_path());
        game.engine().screenCapture().CaptureScreenshot(path.string());
        return path;
    }
    static void FramesTo(GameSession& game, int& frame, int last) {
        for (; frame < last; ++frame) ASSERT_TRUE(game.RunFrame());
    }

    test::TempDir data;
};

TEST_P(ThemeLook, CupGroundAndTrailOverTheCourseAndTheTrailGoneUnderTheMenu) {
    PlayedBefore();
    GameSession game(Options());
    GameBindings& b = game.root().bindings();
    Scene& scene = game.scene();
    int frame = 0;
    FramesTo(game, frame, kInFlight - 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fs::path flight = Shot(game, "flight");
    FramesTo(game, frame, kInFlight);

    GameObject* trail = scene.FindDeep("BallTrail");  // under the ball while it flies
    ASSERT_NE(trail, nullptr);
    auto* cover = trail->GetComponent<TrailCover>();
    ASSERT_NE(cover, nullptr);
    const Material& trailMat = b.themeDataSettings.TrailMat();
    EXPECT_EQ(cover->visibility(), 1.0f);
    EXPECT_GT(trailMat.color().a, 0.5f);

    auto image = LoadPng(flight.string());
    ASSERT_TRUE(image) << flight;
    ASSERT_EQ(image->width, GetParam().width);
    Camera& cam = *Camera::main(scene);
    auto at = [&](Vec3 world) {
        Vec3 p = cam.WorldToScreenPoint(world);
        int x = std::clamp(static_cast<int>(p.x), 0, image->width - 1);
        int y = std::clamp(static_cast<int>(p.y), 0, image->height - 1);
        return image->At(x, y);
    };

    // The cup: a liner under the rim, darker towards the floor.
    const Level& hole = *b.levelsManager.Get().CurrentLevel();
    Transform* cup = hole.LevelTrans().Find("Hole");
    ASSERT_NE(cup, nullptr);
    const Vec3 rim = cup->position();
    const float inside = rim.x - 0.25f;
    const float liner = Luma(at({inside, rim.y - 0.1f, 0}));
    const float floor = Luma(at({inside, rim.y - 0.55f, 0}));
    EXPECT_GT(liner, floor + 0.15f) << "liner " << liner << ", floor " << floor;
    EXPECT_LT(floor, 0.25f);

    // The ground below the edge strips: strata, not one flat colour.
    const Vec3 spot = hole.BallPos();
    const Color ground = b.themeDataSettings.GroundMat().color();
    const Color32 flat = ToColor32(ground);
    int differ = 0, samples = 0;
    for (float x = spot.x - 2; x <= spot.x + 2; x += 0.01f, ++samples)
        for (float depth : {0.7f, 1.0f, 1.3f})
            if (Distance(at({x, spot.y - depth, 0}), flat) > 12) ++differ;
    // A flat fill has none; the strata about a tenth or more (bands, stones, specks).
    EXPECT_GT(differ, samples * 3 / 20) << differ << " of " << samples * 3 << " differ";

    // Closed: the game-over menu covers the course and the trail fades out under it.
    FramesTo(game, frame, kMenu - 1);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const fs::path menu = Shot(game, "menu");
    FramesTo(game, frame, kMenu);
    EXPECT_EQ(b.menuHandler.Get().State(), MenuStates::GameOver);
    EXPECT_EQ(cover->visibility(), 0.0f);
    EXPECT_EQ(trailMat.color().a, 0.0f);
    EXPECT_TRUE(fs::exists(menu)) << menu;
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ThemeLook,
    ::testing::Values(
        ThemeShape{"normal", "16x9", 640, 360}, ThemeShape{"normal", "19.5x9", 780, 360},
        ThemeShape{"desert", "16x9", 640, 360}, ThemeShape{"desert", "19.5x9", 780, 360},
        ThemeShape{"winter", "16x9", 640, 360}, ThemeShape{"winter", "19.5x9", 780, 360},
        ThemeShape{"space", "16x9", 640, 360}, ThemeShape{"space", "19.5x9", 780, 360},
        ThemeShape{"maya", "16x9", 640, 360}, ThemeShape{"maya", "19.5x9", 780, 360},
        ThemeShape{"harbor", "16x9", 640, 360}, ThemeShape{"harbor", "19.5x9", 780, 360}),
    Name);

}  // namespace
}  // namespace pb
