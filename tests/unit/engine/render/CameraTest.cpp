/*
 * Checks an orthographic camera's conversions between world, viewport and screen points, and which
 * camera counts as the main one. The shape test runs once per screen shape, with the camera moved
 * off the origin so that a forgotten offset shows. Two tests also render a small quad and read
 * pixels back, which ties the arithmetic to what is drawn.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/render/RenderWorld.h"

namespace pb {
namespace {

using test::RenderTestScene;

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

struct ScreenShape {
    const char* name;
    int width, height;
    // Half height times aspect: 5 * 1920 / 1080 is about 8.89.
    float halfWidth;  ///< visible half width at orthographic size 5
};

class CameraShapes : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(CameraShapes, ConversionsFollowTheScreenShape) {
    const ScreenShape& s = GetParam();
    RenderTestScene t(s.width, s.height);
    Camera& cam = t.camera();
    cam.transform().SetPosition({3, 1, -10});
    EXPECT_EQ(cam.pixelWidth(), s.width);
    EXPECT_EQ(cam.pixelHeight(), s.height);
    EXPECT_NEAR(cam.aspect(), static_cast<float>(s.width) / s.height, 1e-6f);

    // Viewport corners at the near clip (how the game finds the view's edges).
    ExpectNear(cam.ViewportToWorldPoint({0, 0, 0.3f}), {3 - s.halfWidth, -4, -9.7f});
    // The camera is at (3, 1, -10) with half height 5, so the bottom edge is y = 1 - 5 = -4, and a
    // depth of 0.3 is z = -10 + 0.3 = -9.7.
    ExpectNear(cam.ViewportToWorldPoint({1, 0, 0.3f}), {3 + s.halfWidth, -4, -9.7f});
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 10}), {3 + s.halfWidth, 6, 0});
    ExpectNear(cam.WorldToViewportPoint({3, 1, 0}), {0.5f, 0.5f, 10});
    ExpectNear(cam.WorldToViewportPoint({3 + s.halfWidth, 6, 2}), {1, 1, 12});

    // Screen points: pixels, origin at the top left.
    ExpectNear(cam.WorldToScreenPoint({3, 1, 0}), {s.width / 2.0f, s.height / 2.0f, 10});
    // Screen y runs down while world y runs up, so the top edge y = 6 is pixel row 0.
    ExpectNear(cam.WorldToScreenPoint({3 - s.halfWidth, 6, 0}), {0, 0, 10});
    ExpectNear(cam.WorldToScreenPoint({3 + s.halfWidth, -4, 0}),
               {static_cast<float>(s.width), static_cast<float>(s.height), 10});
    ExpectNear(cam.ScreenToWorldPoint({0, static_cast<float>(s.height), 0.3f}),
               {3 - s.halfWidth, -4, -9.7f});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-2.5f, 3.25f, 1}, Vec3{7, -3, 4}})
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);

    // What is drawn at a world point lands on the pixel the camera names for it.
    auto mat = std::make_shared<Material>("Dot", Color{0, 1, 0, 1});
    Vec3 target{5.5f, -2, 0};
    t.AddQuad("Dot", target, 0.4f, mat);
    RgbaImage img = t.Render();
    // At 1920 x 1080 a unit is 1080 / 10 = 108 pixels, so the target falls on x = 960 + 2.5 * 108
    // = 1230 and y = 540 + 3 * 108 = 864.
    Vec3 sp = cam.WorldToScreenPoint(target);
    EXPECT_EQ(img.At(static_cast<int>(sp.x), static_cast<int>(sp.y)), (Color32{0, 255, 0, 255}));
    Vec3 off = cam.WorldToScreenPoint(target + Vec3{0.4f, 0, 0});
    EXPECT_EQ(img.At(static_cast<int>(off.x), static_cast<int>(off.y)), (Color32{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraShapes,
                         ::testing::Values(ScreenShape{"Wide16x9", 1920, 1080, 5 * 16.0f / 9},
                                           ScreenShape{"Classic4x3", 1024, 768, 5 * 4.0f / 3},
                                           ScreenShape{"Phone19_5x9", 2340, 1080, 5 * 19.5f / 9},
                                           ScreenShape{"Portrait", 1080, 1920, 5 * 9.0f / 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, MainIsTheFirstLiveCamera) {
    RenderTestScene t;
    Camera& first = t.camera();
    GameObject& other = t.scene().CreateObject("Other");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(t.scene()), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(t.scene()), &second);
    // Disabling the component takes a camera out just as deactivating its object does; with both
    // out, main is null.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(t.scene()), nullptr);
    first.gameObject().SetActive(true);
    EXPECT_EQ(t.scene().Service<RenderWorld>().mainCamera(), &first);
}

TEST(Camera, OrthographicSizeScalesTheView) {
    RenderTestScene t(400, 200);
    t.camera().SetOrthographicSize(2);
    // The view is 4 units high and, at aspect 2, 8 wide, which puts its top right corner at (4,
    // 2).
    ExpectNear(t.camera().ViewportToWorldPoint({1, 1, 0}), {4, 2, -10});
    auto mat = std::make_shared<Material>("M", Color{1, 1, 1, 1});
    t.AddQuad("Q", {3.5f, 1.5f, 0}, 0.5f, mat);  // near the top-right corner
    RgbaImage img = t.Render();                  // 50 pixels a unit
    EXPECT_EQ(img.At(375, 25), (Color32{255, 255, 255, 255}));
    // The quad is 0.5 units or 25 pixels wide around x = 375, so it starts at 362.5 and 355 is
    // background.
    EXPECT_EQ(img.At(355, 25), (Color32{0, 0, 0, 255}));
}

TEST(Camera, OutsideASceneItReportsAOnePixelScreen) {
    auto tmpl = GameObject::Create("Cam");
    Camera& cam = tmpl->AddComponent<Camera>();
    EXPECT_EQ(cam.pixelWidth(), 1);
    // With no scene there is no screen to measure; 1 x 1 keeps the aspect a usable 1.
    EXPECT_EQ(cam.aspect(), 1.0f);
}

}  // namespace
}  // namespace pb
