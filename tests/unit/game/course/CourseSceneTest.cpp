#include "game/course/CourseScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "game/wiring/GameComponents.h"
#include "game/course/CameraCtrl.h"
#include "game/course/LevelsManager.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

int Distance(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The shipped course at the three screen shapes of the game: laid out as filler, hole,
// filler, hole, filler with the camera over the first hole, the same course width on every
// screen. The screenshots are kept in the test output folder.
TEST(CourseScene, TheShippedCourseAtThreeScreenShapes) {
    struct Shape {
        const char* name;
        int width, height;
    };
    for (Shape shape : {Shape{"16x9", 1280, 720}, Shape{"4x3", 1024, 768}, Shape{"19.5x9", 1560, 720}}) {
        SCOPED_TRACE(shape.name);
        test::HeadlessEngine eng(shape.width, shape.height);
        LogCapture capture(eng->log());
        RegisterGameComponents(eng->registry());
        Scene scene(*eng);
        GameObject& ball = scene.CreateObject("Ball");
        ball.transform().SetPosition({0, 0, -1});
        CourseScene::Parts course = CourseScene::Build(scene, &ball.transform());
        LevelsManager& levels = *course.levels;

        std::vector<Level*> chain;
        for (const auto* pool : {&levels.PlayLevels(), &levels.BetweenLevels()})
            for (const auto& l : *pool)
                if (l->IsActive()) chain.push_back(l.get());
        std::sort(chain.begin(), chain.end(), [](Level* a, Level* b) { return a->GetPos().x < b->GetPos().x; });
        ASSERT_EQ(chain.size(), 5u);
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i]->Type(), i % 2 ? Level::LevelTypes::ForPlay : Level::LevelTypes::BetweenLevels);
        }
        // A fresh store: the first hole is the tutorial, and the camera stands over it.
        EXPECT_EQ(levels.CurrentLevel(), chain[1]);
        EXPECT_EQ(levels.CurrentLevel()->Name(), "Tutorial");
        Camera& cam = *Camera::main(scene);
        EXPECT_FLOAT_EQ(cam.transform().position().x,
                        levels.CurrentCheckPoint().x + course.camera->settings().OffSetX());
        Vec3 left = cam.ViewportToWorldPoint({0, 0, cam.nearClipPlane()});
        Vec3 right = cam.ViewportToWorldPoint({1, 0, cam.nearClipPlane()});
        EXPECT_NEAR(right.x - left.x, 19.5f, 1e-3);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);

        std::filesystem::path file = test::OutputDir() / (std::string("course-") + shape.name + ".png");
        eng->screenCapture().CaptureScreenshot(file.string());
        ASSERT_TRUE(eng->RunFrame(scene, nullptr));
        auto image = LoadPng(file.string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, shape.width);
        EXPECT_EQ(image->height, shape.height);
        // Just below the ball spot: the grass; high above it: the sky.
        Vec3 spot = levels.CurrentCheckPoint();
        Vec3 grass = cam.WorldToScreenPoint({spot.x, spot.y - 0.08f, 0});
        Vec3 sky = cam.WorldToScreenPoint({spot.x, spot.y + 3.5f, 0});
        EXPECT_LT(Distance(image->At(static_cast<int>(grass.x), static_cast<int>(grass.y)), {0x5c, 0xbf, 0x3a, 255}), 12);
        EXPECT_LT(Distance(image->At(static_cast<int>(sky.x), static_cast<int>(sky.y)), {0xa0, 0xd8, 0xf5, 255}), 12);
    }
}

}  // namespace
}  // namespace pb
