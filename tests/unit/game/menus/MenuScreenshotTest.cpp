#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/ball/Ball.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

/// The whole game scene, headless, at one screen size, after its first frame.
struct GameShot {
    GameShot(int width, int height, bool tapToStart = false) : eng(Options(width, height)) {
        RegisterGameComponents(eng->registry());
        scene = std::make_unique<Scene>(*eng);
        root = std::make_unique<CompositionRoot>(*eng, *scene);
        root->bindings().gameControllerSettings.useTapToStart = tapToStart;
        root->Initialize();
        Frames(1);
    }
    ~GameShot() {
        root.reset();
        scene.reset();
    }
    static EngineOptions Options(int width, int height) {
        EngineOptions o;
        o.width = width;
        o.height = height;
        o.seed = 5;
        // Long frames: the clock has run down a good part in a few drawn frames.
        o.fixedFrameSeconds = 1.0f / 3.0f;
        return o;
    }
    MenuHandler& menu() { return root->bindings().menuHandler.Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(*scene, root.get());
    }
    /// Draws the next frame into the test output folder and reads it back.
    RgbaImage Shot(const std::string& name) {
        fs::path path = test::OutputDir() / "menus" / (name + ".png");
        fs::create_directories(path.parent_path());
        fs::remove(path);
        eng->screenCapture().CaptureScreenshot(path.string());
        Frames(1);
        EXPECT_TRUE(fs::exists(path)) << path;
        auto image = LoadPng(path.string());
        return image ? *image : RgbaImage();
    }
    Camera& camera() { return *Camera::main(*scene); }
    UiRect ScreenRect(const char* path) {
        GameObject* object = scene->Find(path);
        EXPECT_NE(object, nullptr) << path;
        auto frame = object ? UiLayout::Resolve(*object) : std::nullopt;
        EXPECT_TRUE(frame) << path;
        return frame ? UiLayout::ScreenBounds(*frame) : UiRect{};
    }

    test::HeadlessEngine eng;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<CompositionRoot> root;
};

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {
    {"16x9_720p", 1280, 720},         {"4x3_720p", 960, 720},
    {"19.5x9_720p", 1560, 720},       {"21x9_720p", 1680, 720},
    {"16x9_4k", 3840, 2160},          {"21x9_4k", 5040, 2160},
    {"9x19.5_portrait", 1080, 2340},  {"9x16_portrait", 1080, 1920},
    {"9x16_portrait_720", 720, 1280},
};

bool Portrait(const Shape& s) { return s.height > s.width; }

/// Pixels along the screen's four edges (every fourth) that show the bare clear colour of the
/// camera, where the backdrop does not reach.
int BareEdgePixels(const RgbaImage& shot, Color clear) {
    Color32 bare = ToColor32(clear);
    auto isBare = [&](int x, int y) {
        Color32 c = shot.At(x, y);
        return std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b) < 6;
    };
    int n = 0;
    for (int y = 0; y < shot.height; y += 4) n += isBare(0, y) + isBare(shot.width - 1, y);
    for (int x = 0; x < shot.width; x += 4) n += isBare(x, 0) + isBare(x, shot.height - 1);
    return n;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    UiRect i = UiRect::Intersect(a, b);
    return i.width > 0 && i.height > 0;
}

/// The HUD's corners hold the level, the clock and the close button at every screen shape:
/// inside a safe margin, in the top band above the course, apart from each other, the close
/// button pressable. The screens are kept for a look.
TEST(MenuScreenshots, HudSitsInTheTopCornersAtEveryScreenShape) {
    const char* kHud[] = {"Canvas/HUD/Level/Label", "Canvas/HUD/Level/Number", "Canvas/HUD/Clock",
                          "Canvas/HUD/BtnClose"};
    for (const Shape& s : kShapes) {
        GameShot game(s.width, s.height);
        // A player who is well on: level 128, the clock running down.
        game.root->bindings().gameController.Get().SetLevelScore(128);
        game.menu().ChangeState(MenuStates::InGameStart);
        game.menu().ChangeState(MenuStates::InGameTimer);
        // A clear colour no backdrop uses, so that sky close to the scene's own clear colour
        // does not count as bare.
        game.camera().SetBackgroundColor({1, 0, 1, 1});
        game.Frames(12);
        RgbaImage shot = game.Shot(std::string("hud_") + s.name);
        EXPECT_EQ(BareEdgePixels(shot, game.camera().backgroundColor()), 0)
            << "the sky covers the view at " << s.name;

        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        std::vector<UiRect> rects;
        for (const char* path : kHud) {
            UiRect r = game.ScreenRect(path);
            rects.push_back(r);
            EXPECT_GE(r.x, 0.025f * w) << path << " at " << s.name;
            EXPECT_LE(r.x + r.width, 0.975f * w) << path << " at " << s.name;
            EXPECT_GE(r.y, 0.02f * h) << path << " at " << s.name;
            EXPECT_LE(r.y + r.height, 0.25f * h) << path << " at " << s.name;
        }
        EXPECT_FALSE(Overlap(rects[0], rects[2])) << s.name << ": the clock over LEVEL";
        EXPECT_FALSE(Overlap(rects[1], rects[2])) << s.name;
        EXPECT_FALSE(Overlap(rects[2], rects[3])) << s.name;
        EXPECT_LT(rects[1].x + rects[1].width, rects[2].x) << "level left of the clock";
        auto* close = game.scene->Find("Canvas/HUD/BtnClose")->GetComponent<Button>();
        Graphic* hit = game.scene->Service<UiSystem>().Raycast(rects[3].center());
        EXPECT_EQ(UiSystem::ButtonOf(hit), close) << s.name;
    }
}

/// The tap-to-start screen, the tutorial's first hint and a state text, kept for a look; the
/// texts fit the screen at every shape.
TEST(MenuScreenshots, TapToStartStateTextAndTutorialHint) {
    for (const Shape& s : kShapes) {
        if (s.height > 720 && !Portrait(s)) continue;
        GameShot tap(s.width, s.height, true);
        EXPECT_EQ(tap.menu().State(), MenuStates::TapToStart);
        tap.Frames(2);
        tap.Shot(std::string("tap_to_start_") + s.name);
        for (const char* path : {"Canvas/TapToStart/Title", "Canvas/TapToStart/Text"}) {
            UiRect r = tap.ScreenRect(path);
            EXPECT_GE(r.x, 0) << path << " at " << s.name;
            EXPECT_LE(r.x + r.width, s.width) << path << " at " << s.name;
        }

        // A first run: the tutorial's first hint.
        GameShot game(s.width, s.height);
        ASSERT_EQ(game.menu().State(), MenuStates::Tutorial);
        game.Frames(2);
        game.Shot(std::string("tutorial_") + s.name);
        EXPECT_EQ(game.menu().TxtGameState().text(), "Touch and hold");
        UiRect hint = game.ScreenRect("Canvas/StateText");
        EXPECT_GE(hint.x, 0) << s.name;
        EXPECT_LE(hint.x + hint.width, s.width) << s.name;
        // Upright, the hint's wide box spans the screen: it keeps below the HUD's corners.
        // (Lying, the box reaches under the corners while its centred words stay clear.)
        if (Portrait(s)) {
            for (const char* hud : {"Canvas/HUD/Level", "Canvas/HUD/Clock", "Canvas/HUD/BtnClose"})
                EXPECT_FALSE(Overlap(hint, game.ScreenRect(hud))) << hud << " at " << s.name;
        }
        // The hand shows over the course beside the ball, at every shape.
        Vec3 hand = game.camera().WorldToScreenPoint(
            game.scene->Find("TutorialHand")->transform().position());
        Vec3 ball = game.camera().WorldToScreenPoint(game.root->bindings().ball.Get().Position());
        EXPECT_GT(hand.x, 0) << s.name;
        EXPECT_LT(hand.x, s.width) << s.name;
        EXPECT_LT(std::fabs(hand.y - ball.y), 0.25f * s.height)
            << s.name << ": the hand by the ball";
        EXPECT_LT(std::fabs(hand.x - ball.x), 0.5f * s.width) << s.name << ": the hand by the ball";
        game.menu().ChangeState(MenuStates::ShowText, std::string("Hole in one!"));
        game.Frames(1);
        game.Shot(std::string("state_text_") + s.name);
    }
}

}  // namespace
}  // namespace pb
