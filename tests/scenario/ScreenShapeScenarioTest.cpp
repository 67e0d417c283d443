// The shipped game headless while its screen changes shape under it: the engine's resize event
// (a window resized by the player) in the middle of a hole and during the camera's glide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "app/GameSession.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/CoverView.h"
#include "engine/render/ImageIO.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "game/ball/Ball.h"
#include "game/core/GameEvent.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CameraRatioMaker.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

struct ResizedGame : ::testing::Test {
    test::TempDir data;
    std::unique_ptr<GameSession> game;
    int holed = 0;

    void Start(int width, int height, const std::string& input) {
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.seed = 7;
        o.dataDir = data.str();
        std::string path = (data.path() / "input.txt").string();
        std::ofstream(path) << input;
        o.inputFile = path;
        game = std::make_unique<GameSession>(o);
        // A clear colour no backdrop uses, so that sky close to the scene's own clear colour
        // does not count as bare.
        camera().SetBackgroundColor({1, 0, 1, 1});
        GameEvent::OnLevelComplete.Add(&holed, [this](bool) { ++holed; });
    }
    void TearDown() override { game.reset(); }

    GameBindings& b() { return game->root().bindings(); }
    Camera& camera() { return *Camera::main(game->scene()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(game->RunFrame());
    }
    void Resize(int width, int height) {
        SyntheticEvents::PostResize(width, height);
        Frames(1);
        ASSERT_EQ(game->engine().render().width(), width);
        ASSERT_EQ(game->engine().render().height(), height);
    }
    float ViewBottom() { return camera().transform().position().y - camera().orthographicSize(); }

    /// A world point's place on the screen, (0, 0) bottom left to (1, 1) top right.
    Vec3 OnScreen(Vec3 world) { return camera().WorldToViewportPoint(world); }
    void ExpectOnScreen(Vec3 world, const std::string& what) {
        Vec3 v = OnScreen(world);
        EXPECT_TRUE(v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f)
            << what << " at viewport (" << v.x << ", " << v.y << ")";
    }
    Vec3 Cup() {
        Level* level = b().levelsManager.Get().CurrentLevel();
        Transform* cup = level ? level->LevelTrans().FindDeep("LevelCompleteCollider") : nullptr;
        EXPECT_NE(cup, nullptr);
        return cup ? cup->position() : Vec3{};
    }

    /// The view as the camera fits it to the screen: the same width of course on every shape,
    /// the ball and the cup of the hole on it, the backdrop's mesh behind all of it, and no
    /// pixel of the bare clear colour along the screen's edges.
    void ExpectFittedView(const std::string& shape) {
        SCOPED_TRACE(shape);
        Camera& cam = camera();
        float size = CameraRatioMaker::OrthographicSize(b().cameraRatioSettings, cam.pixelWidth(),
                                                        cam.pixelHeight());
        EXPECT_FLOAT_EQ(cam.orthographicSize(), size);
        EXPECT_NEAR(2 * size * cam.aspect(), 19.5f, 1e-3f);
        ExpectOnScreen(b().ball.Get().Position(), "the ball");
        ExpectOnScreen(Cup(), "the cup");

        GameObject* backdrop = game->scene().Find("Course/Main Camera/Background");
        ASSERT_NE(backdrop, nullptr);
        Bounds mesh = backdrop->GetComponent<MeshFilter>()->sharedMesh()->bounds();
        Vec3 lo = backdrop->transform().TransformPoint(mesh.min());
        Vec3 hi = backdrop->transform().TransformPoint(mesh.max());
        Vec3 viewLo = cam.ViewportToWorldPoint({0, 0, 0}),
             viewHi = cam.ViewportToWorldPoint({1, 1, 0});
        EXPECT_LE(lo.x, viewLo.x);
        EXPECT_LE(lo.y, viewLo.y);
        EXPECT_GE(hi.x, viewHi.x);
        EXPECT_GE(hi.y, viewHi.y);

        RgbaImage shot = game->engine().render().ReadPixels();
        ASSERT_FALSE(shot.empty());
        Color32 bare = ToColor32(cam.backgroundColor());
        auto bareAt = [&](int x, int y) {
            Color32 c = shot.At(x, y);
            return std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b) < 6;
        };
        int bareEdgePixels = 0;
        for (int y = 0; y < shot.height; y += 4)
            bareEdgePixels += bareAt(0, y) + bareAt(shot.width - 1, y);
        for (int x = 0; x < shot.width; x += 4)
            bareEdgePixels += bareAt(x, 0) + bareAt(x, shot.height - 1);
        EXPECT_EQ(bareEdgePixels, 0) << "the clear colour shows beside the backdrop";
        std::string path = (test::OutputDir() / "shapes" / ("resized_" + shape + ".png")).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(SavePng(shot, path));
    }
};

/// Resized while the first hole waits for its shot (to a narrow window, then wider than before
/// and to phone shapes): the view refits every time with the course on its bottom edge; the
/// shot played after it still holes out, and a resize during the camera's glide to the next
/// hole is kept when the glide ends.
TEST_F(ResizedGame, KeepsBallAndCupInViewAndTheBackdropCovering) {
    // The tutorial's shot that holes out (pressed at frame 60, released at 95).
    Start(1024, 768, "60 press\n95 release\n");
    Frames(20);
    ASSERT_EQ(b().menuHandler.Get().State(), MenuStates::Tutorial);
    const float bottom = ViewBottom();
    ExpectFittedView("1024x768");

    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{600, 780}, Shape{1080, 2340}, Shape{2520, 1080}, Shape{1280, 720},
                    Shape{1024, 768}}) {
        Resize(s.width, s.height);
        EXPECT_NEAR(ViewBottom(), bottom, 1e-3f) << "the course stays on the view's bottom edge";
        ExpectFittedView(std::to_string(s.width) + "x" + std::to_string(s.height));
    }

    Frames(240 - 25);
    ASSERT_EQ(holed, 1) << "the shot after the resizes holes out";
    CameraCtrl& cameraCtrl = b().cameraCtrl.Get();
    for (int i = 0; i < 300 && !cameraCtrl.IsGliding(); ++i) Frames(1);
    ASSERT_TRUE(cameraCtrl.IsGliding());
    Frames(20);
    Resize(720, 1280);
    for (int i = 0; i < 300 && b().menuHandler.Get().State() != MenuStates::InGameTimer; ++i)
        Frames(1);
    ASSERT_EQ(b().menuHandler.Get().State(), MenuStates::InGameTimer);
    Frames(60);  // the glide's last stretch
    EXPECT_NEAR(ViewBottom(), bottom, 1e-3f) << "the glide did not take the camera back";
    EXPECT_NEAR(camera().transform().position().x, cameraCtrl.DesirePos().x, 1e-3f);
    ExpectFittedView("720x1280_next_hole");
}

/// A size no screen has is refused with a clear line; the game goes on at its size.
TEST_F(ResizedGame, AnImpossibleSizeIsRefused) {
    Start(640, 360, "");
    LogCapture log(game->engine().log());
    SyntheticEvents::PostResize(0, 500);
    SyntheticEvents::PostResize(RenderDevice::kMaxSide + 1, 500);
    Frames(2);
    EXPECT_EQ(game->engine().render().width(), 640);
    EXPECT_EQ(game->engine().render().height(), 360);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot resize the screen to 0x500"));
    ExpectFittedView("640x360_refused");
}

}  // namespace
}  // namespace pb
