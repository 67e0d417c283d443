/*
 * Checks how the view is fitted to the screen's shape and how the camera travels from hole to
 * hole. CameraRatioMaker is tested as a bare formula and on a CourseWorld of a given screen size,
 * where one Initialize sets the view size, the camera height and the bounds. The CameraCtrl tests
 * need a current hole, so their fixture first writes level templates and initialises a levels
 * manager. They then run frames and count OnNewSpot, a shared event that the fixture clears
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "CourseWorld.h"
#include "engine/Engine.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvent.h"
#include "game/course/CameraCtrl.h"
#include "game/course/CameraRatioMaker.h"

namespace pb {
namespace {

// The target shape is 2 * 6.5 * 960 / 640 = 19.5 units wide. Half of that divided by the screen's
// aspect gives the size, for example 9.75 / (1920 / 1080) = 5.484375.
TEST(CameraRatioMaker, EveryScreenShapeShowsTheSameWidth) {
    struct Case {
        int width, height;
        float size;
    };
    CameraRatioMaker::Settings s;  // 960 x 640, size 6.5
    for (Case c : {Case{960, 640, 6.5f}, Case{1920, 1080, 5.484375f}, Case{2400, 1080, 4.3875f},
                   Case{1080, 1920, 17.3333333f}, Case{1024, 768, 7.3125f}}) {
        float size = CameraRatioMaker::OrthographicSize(s, c.width, c.height);
        EXPECT_NEAR(size, c.size, 1e-4) << c.width << "x" << c.height;
        float width = 2 * size * static_cast<float>(c.width) / static_cast<float>(c.height);
        EXPECT_NEAR(width, 19.5f, 1e-3) << c.width << "x" << c.height;
    }
    // The exact target shape keeps the size as it is.
    EXPECT_EQ(CameraRatioMaker::OrthographicSize(s, 960, 640), 6.5f);
}

// Each bound goes beyond the view's edge by the full width of its own box. The left box is 2 wide
// and lands at 100 - 9.75 - 2 = 88.25, the right one is 1 wide and lands at 110.75.
TEST(CameraRatioMaker, SizesTheMainCameraAndPutsTheBoundsOutsideTheView) {
    test::CourseWorld w(1920, 1080);
    GameObject& left = w.scene().CreateObject("BoundLeft", &w.camera());
    GameObject& right = w.scene().CreateObject("BoundRight", &w.camera());
    // Local z 10 under a camera at z -10 is world z 0, so the last check would notice a placement
    // that overwrote the depth.
    left.transform().SetLocalPosition({0, 0, 10});
    auto& leftBox = left.AddComponent<BoxCollider2D>();
    leftBox.SetSize({2, 50});
    right.AddComponent<BoxCollider2D>().SetSize({1, 50});
    w.camera().SetPosition({100, 3, -10});
    CameraRatioMaker ratio(w.scene(), {}, {&leftBox, right.GetComponent<BoxCollider2D>()});
    ratio.Initialize();
    Camera& cam = *Camera::main(w.scene());
    EXPECT_FLOAT_EQ(cam.orthographicSize(), 5.484375f);
    float halfWidth = 19.5f / 2;
    EXPECT_NEAR(left.transform().position().x, 100 - halfWidth - 2, 1e-3);
    EXPECT_NEAR(right.transform().position().x, 100 + halfWidth + 1, 1e-3);
    EXPECT_FLOAT_EQ(left.transform().position().z, 0);  // y and z stay
}

// A screen taller than the target shape shows its extra height above the course: the view's
// bottom edge stands where the target shape has it. Wider screens keep the camera as placed.
TEST(CameraRatioMaker, ATallerScreenGetsItsExtraHeightAbove) {
    struct Case {
        int width, height;
        float cameraY;  ///< from a scene placement at y 3
    };
    for (Case c : {Case{1920, 1080, 3}, Case{960, 640, 3}, Case{1024, 768, 3 + 0.8125f},
                   Case{1080, 1920, 3 + 17.3333333f - 6.5f}}) {
        test::CourseWorld w(c.width, c.height);
        w.camera().SetPosition({0, 3, -10});
        CameraRatioMaker ratio(w.scene(), {}, {});
        ratio.Initialize();
        Camera& cam = *Camera::main(w.scene());
        EXPECT_NEAR(w.camera().position().y, c.cameraY, 1e-3) << c.width << "x" << c.height;
        float bottom = w.camera().position().y - cam.orthographicSize();
        // At 1024x768 the size is 7.3125, so the camera rises by 7.3125 - 6.5 = 0.8125 and the
        // bottom stays at -3.5. On a wider screen the size is below 6.5 and the camera stays at y
        // 3, which the min covers.
        EXPECT_NEAR(bottom, 3 - std::min(6.5f, cam.orthographicSize()), 1e-3);
    }
}

// Each screen resize refits the view to the new shape around the same bottom edge and puts
// the bounds back outside it.
TEST(CameraRatioMaker, AResizedScreenKeepsTheViewsBottomEdge) {
    test::CourseWorld w(1280, 720);
    GameObject& right = w.scene().CreateObject("BoundRight", &w.camera());
    auto& rightBox = right.AddComponent<BoxCollider2D>();
    rightBox.SetSize({1, 50});
    // The left bound is null here, so a missing bound has to be accepted.
    CameraRatioMaker ratio(w.scene(), {}, {nullptr, &rightBox});
    ratio.Initialize();
    Camera& cam = *Camera::main(w.scene());
    // Taken after Initialize, because the edge to keep is that of the first fitted view: -5.484375
    // for 1280x720 with the camera at y 0. At 600x780 the size becomes 12.675 and the camera has
    // to rise to about 7.19.
    const float bottom = w.camera().position().y - cam.orthographicSize();
    for (auto [width, height] :
         {std::pair{600, 780}, std::pair{1080, 2340}, std::pair{2520, 1080}}) {
        SyntheticEvents::PostResize(width, height);
        // The posted resize takes effect while a frame runs. Nothing calls the maker directly in
        // this loop, so it must react to the resize by itself.
        w.engine().RunFrame(w.scene(), nullptr);
        ASSERT_EQ(cam.pixelWidth(), width);
        EXPECT_FLOAT_EQ(cam.orthographicSize(),
                        CameraRatioMaker::OrthographicSize({}, width, height));
        EXPECT_NEAR(w.camera().position().y - cam.orthographicSize(), bottom, 1e-3) << width;
        EXPECT_NEAR(2 * cam.orthographicSize() * cam.aspect(), 19.5f, 1e-3);
        EXPECT_NEAR(right.transform().position().x - w.camera().position().x, 19.5f / 2 + 1, 1e-3);
    }
}

class CameraCtrlTest : public ::testing::Test {
  protected:
    // The templates are written before Initialize, so that the manager finds the tutorial, holes
    // and fillers when it lays out the course.
    CameraCtrlTest() {
        w.AddHole("Tutorial");
        for (const char* n : {"HoleA", "HoleB", "HoleC"}) w.AddHole(n);
        for (const char* n : {"Up1", "Up2", "Up3"}) w.AddFiller(n);
        for (const char* n : {"Down1", "Down2", "Down3"}) w.AddFiller(n, "DownFiller");
        w.MakeManager().Initialize();
        bound = &w.scene().CreateObject("BoundRight", &w.camera()).transform();
        GameEvent::OnNewSpot.Add(this, [this] { ++newSpots; });
    }
    // OnNewSpot outlives the fixture and holds a lambda that captures this, so it must be cleared
    // before the fixture is gone.
    ~CameraCtrlTest() override { GameEvent::ResetToDefault(); }

    struct Hooks : FrameHooks {
        CameraCtrl* ctrl = nullptr;
        void Tick() override { ctrl->Tick(); }
    };
    /// Runs frames of 1/60 s; returns how many passed until OnNewSpot (or -1).
    int RunUntilNewSpot(CameraCtrl& ctrl, int frames) {
        Hooks hooks;
        hooks.ctrl = &ctrl;
        // Only events raised during the frames below count. One raised earlier is already part of
        // before, and the result is then -1 unless another follows.
        int before = newSpots;
        for (int i = 1; i <= frames; ++i) {
            w.engine().RunFrame(w.scene(), &hooks);
            if (newSpots != before) return i;
        }
        return -1;
    }

    test::CourseWorld w;
    Transform* bound = nullptr;
    int newSpots = 0;
};

TEST_F(CameraCtrlTest, StartsOverTheCurrentHole) {
    // A start far from the hole shows that Initialize moves x, while y 1 and z -10 must survive.
    w.camera().SetPosition({-50, 1, -10});
    CameraCtrl ctrl(w.scene(), w.manager(), {4.5f}, {bound});
    ctrl.Initialize();
    Vec3 cam = w.camera().position();
    EXPECT_FLOAT_EQ(cam.x, w.manager().CurrentLevel()->BallPos().x + 4.5f);
    EXPECT_FLOAT_EQ(cam.y, 1);
    EXPECT_FLOAT_EQ(cam.z, -10);
    Camera& camera = *Camera::main(w.scene());
    // The bound was put one unit right of the view's edge, and moves with the camera.
    EXPECT_NEAR(bound->position().x - cam.x, 5 * camera.aspect() + 1, 1e-3);
    EXPECT_FALSE(ctrl.IsGliding());
}

TEST_F(CameraCtrlTest, WithoutACurrentHoleItSaysSoAndStaysPut) {
    test::CourseWorld empty;
    empty.MakeManager();  // not initialised: no current level
    // The capture has to exist before Initialize, which logs the error.
    LogCapture capture(empty.engine().log());
    CameraCtrl ctrl(empty.scene(), empty.manager(), {4.5f}, {});
    ctrl.Initialize();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "CurrentLevel is NULL"));
    EXPECT_FLOAT_EQ(empty.camera().position().x, 0);
}

TEST_F(CameraCtrlTest, AGlideRaisesOnNewSpotOnceWhenNearlyThere) {
    CameraCtrl ctrl(w.scene(), w.manager(), {4}, {bound});
    ctrl.Initialize();
    // The manager must move on first, since the controller takes its target from the manager's
    // current hole: the checkpoint's x plus the offset of 4.
    w.manager().LevelNext();
    float startX = w.camera().position().x;
    ctrl.MoveToCurrentLevel();
    float target = w.manager().CurrentCheckPoint().x + 4;
    EXPECT_FLOAT_EQ(ctrl.DesirePos().x, target);
    EXPECT_TRUE(ctrl.IsGliding());
    int frames = RunUntilNewSpot(ctrl, 200);
    ASSERT_GT(frames, 0);
    // Raised within reach of the end, before the 1.4 s glide is over.
    EXPECT_LT(std::fabs(w.camera().position().x - target), CameraCtrl::kArrivedDistance);
    // 1.4 s at 60 frames a second is 84 frames.
    EXPECT_LT(frames, 84);
    // Shows that the camera really travelled and did not start within reach of the target.
    EXPECT_GT(std::fabs(w.camera().position().x - startX), 1);
    EXPECT_FALSE(ctrl.IsGliding());
    // Not again while the glide finishes.
    EXPECT_EQ(RunUntilNewSpot(ctrl, 60), -1);
    EXPECT_EQ(newSpots, 1);
    EXPECT_NEAR(w.camera().position().x, target, 1e-4);
    EXPECT_FLOAT_EQ(w.camera().position().y, 0);
}

TEST_F(CameraCtrlTest, AGlideThatStartsAtItsTargetStillRaisesOnce) {
    CameraCtrl ctrl(w.scene(), w.manager(), {4}, {bound});
    ctrl.Initialize();
    ctrl.MoveToCurrentLevel();
    // Initialize already put the camera on the target. A result of 1 means the event comes with
    // the first frame and not from inside MoveToCurrentLevel.
    EXPECT_EQ(RunUntilNewSpot(ctrl, 5), 1);
    EXPECT_EQ(RunUntilNewSpot(ctrl, 5), -1);
    EXPECT_EQ(newSpots, 1);
}

TEST_F(CameraCtrlTest, AJumpToTheCurrentHoleRaisesNothing) {
    CameraCtrl ctrl(w.scene(), w.manager(), {-2}, {bound});
    ctrl.Initialize();
    w.manager().LevelNext();
    // Unlike a glide, the jump has moved the camera by the time the call returns, without running
    // a frame.
    ctrl.SetToCurrentLevel();
    EXPECT_FLOAT_EQ(w.camera().position().x, w.manager().CurrentCheckPoint().x - 2);
    EXPECT_EQ(RunUntilNewSpot(ctrl, 10), -1);
    EXPECT_EQ(newSpots, 0);
}

}  // namespace
}  // namespace pb
