#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/platform/Log.h"
#include "engine/render/CoverView.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderDevice.h"
#include "engine/time/TweenManager.h"

namespace pb {
namespace {

using test::RenderTestScene;

/// A flat rectangle mesh from (x0, y0) to (x1, y1) in local units.
std::shared_ptr<Mesh> Rect(float x0, float y0, float x1, float y1) {
    auto mesh = std::make_shared<Mesh>();
    Vec3 v[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    mesh->SetVertices(v);
    int tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(tris);
    return mesh;
}

/// A backdrop as the game's scene has one: a 24 x 20 rectangle 30 units behind the camera.
GameObject& AddBackdrop(RenderTestScene& t, std::shared_ptr<Mesh> mesh, Vec3 local = {0, 0, 30},
                        Vec3 scale = {1, 1, 1}) {
    GameObject& o = t.scene().CreateObject("Backdrop", &t.camera().transform());
    o.transform().SetLocalPosition(local);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<CoverView>();
    return o;
}

/// The mesh's world rectangle holds the camera's whole view.
void ExpectCovers(RenderTestScene& t, GameObject& backdrop, const char* what) {
    Bounds b = backdrop.GetComponent<MeshFilter>()->sharedMesh()->bounds();
    Vec3 lo = backdrop.transform().TransformPoint(b.min());
    Vec3 hi = backdrop.transform().TransformPoint(b.max());
    Vec3 viewLo = t.camera().ViewportToWorldPoint({0, 0, 0});
    Vec3 viewHi = t.camera().ViewportToWorldPoint({1, 1, 0});
    EXPECT_LE(lo.x, viewLo.x + 1e-4f) << what;
    EXPECT_LE(lo.y, viewLo.y + 1e-4f) << what;
    EXPECT_GE(hi.x, viewHi.x - 1e-4f) << what;
    EXPECT_GE(hi.y, viewHi.y - 1e-4f) << what;
}

// At each size of view the factor is the least that covers it: 1 where the scene's placement
// already does, else the tightest edge's need. The picture keeps its shape.
TEST(CoverView, ScalesTheBackdropJustEnoughToCoverTheView) {
    struct Case {
        int width, height;
        float size;    ///< the camera's half height
        float factor;  ///< expected
    };
    const Case cases[] = {
        {1280, 720, 5.484375f, 1},       // landscape: 19.5 x 11 inside 24 x 20
        {960, 720, 7.3125f, 1},          // 4:3
        {2520, 1080, 4.178571f, 1},      // 21:9
        {1080, 2340, 21.125f, 2.1125f},  // upright phone: the height decides
        {2000, 500, 5, 20.0f / 12.0f},   // a very wide view: the width decides
    };
    for (const Case& c : cases) {
        RenderTestScene t(c.width, c.height);
        t.camera().SetOrthographicSize(c.size);
        GameObject& backdrop = AddBackdrop(t, Rect(-12, -10, 12, 10));
        t.scene().UpdateComponents();
        auto* cover = backdrop.GetComponent<CoverView>();
        EXPECT_NEAR(cover->factor(), c.factor, 1e-4f) << c.width << "x" << c.height;
        Vec3 s = backdrop.transform().localScale();
        EXPECT_NEAR(s.x, c.factor, 1e-4f);
        EXPECT_FLOAT_EQ(s.x, s.y) << "the shape is kept";
        EXPECT_FLOAT_EQ(s.z, 1);
        EXPECT_FLOAT_EQ(backdrop.transform().localPosition().z, 30);
        ExpectCovers(t, backdrop, "centred backdrop");
    }
}

// A backdrop placed off the centre (and scaled by the scene) grows about the camera's centre,
// by what its nearest edge needs; it refits when the view changes and goes back to the scene's
// placement when the view shrinks again.
TEST(CoverView, FollowsTheViewFromTheScenesPlacement) {
    RenderTestScene t(1080, 1920);
    t.camera().SetOrthographicSize(5);  // 5.625 wide, 10 high
    GameObject& backdrop = AddBackdrop(t, Rect(-2, -2, 2, 2), {0, 1, 30}, {2, 2, 1});
    // Scene placement: x -4..4, y -3..5 around the camera.
    t.scene().UpdateComponents();
    auto* cover = backdrop.GetComponent<CoverView>();
    EXPECT_NEAR(cover->factor(), 5.0f / 3.0f, 1e-4f) << "the bottom edge is 3 below the centre";
    EXPECT_NEAR(backdrop.transform().localPosition().y, 5.0f / 3.0f, 1e-4f);
    ExpectCovers(t, backdrop, "off-centre backdrop");

    t.camera().SetOrthographicSize(12);
    t.scene().UpdateComponents();
    EXPECT_NEAR(cover->factor(), 4, 1e-4f);
    ExpectCovers(t, backdrop, "taller view");

    t.camera().SetOrthographicSize(2);
    t.scene().UpdateComponents();
    EXPECT_FLOAT_EQ(cover->factor(), 1);
    EXPECT_FLOAT_EQ(backdrop.transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(backdrop.transform().localPosition().y, 1);
}

// What cannot cover the view says so once and is left as it is.
TEST(CoverView, SaysOnceWhatKeepsItFromCovering) {
    RenderTestScene t(320, 180);
    LogCapture log(t.engine().log());
    GameObject& loose = t.scene().CreateObject("Loose");
    loose.AddComponent<MeshFilter>().SetSharedMesh(Rect(-1, -1, 1, 1));
    loose.AddComponent<CoverView>();
    GameObject& aside = AddBackdrop(t, Rect(1, -10, 5, 10));  // right of the centre only
    for (int i = 0; i < 3; ++i) t.scene().UpdateComponents();
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Loose: CoverView needs to be on a child of a camera"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not surround the camera's centre"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_FLOAT_EQ(aside.transform().localScale().x, 1);
}

// Headless, a posted resize makes a new offscreen screen of that size; the engine raises its
// resize event once, and what is drawn afterwards fills the new screen.
TEST(ScreenResize, HeadlessScreenTakesThePostedSizeAndTellsListeners) {
    RenderTestScene t(320, 180);
    auto material = std::make_shared<Material>();
    material->SetColor({1, 0, 0, 1});
    t.AddQuad("Red", {0, 0, 0}, 100, material);
    std::vector<std::pair<int, int>> sizes;
    t.engine().screenResized().Add(&sizes, [&](int w, int h) { sizes.emplace_back(w, h); });

    SyntheticEvents::PostResize(180, 390);
    t.engine().RunFrame(t.scene(), nullptr);
    t.engine().RunFrame(t.scene(), nullptr);  // no change: no second raise
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], std::make_pair(180, 390));
    EXPECT_EQ(t.engine().render().width(), 180);
    EXPECT_EQ(t.engine().render().height(), 390);
    EXPECT_EQ(t.camera().pixelWidth(), 180);
    RgbaImage shot = t.Render();
    ASSERT_EQ(shot.width, 180);
    ASSERT_EQ(shot.height, 390);
    EXPECT_TRUE(test::Near(shot.At(0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(test::Near(shot.At(179, 389), {255, 0, 0, 255}));
    t.engine().screenResized().Remove(&sizes);
}

// The camera's glide along x leaves whatever else moves it up or down.
TEST(ScreenResize, AnXTweenKeepsTheHeightSetDuringIt) {
    RenderTestScene t(320, 180);
    Transform& cam = t.camera().transform();
    cam.SetPosition({0, 0, -10});
    t.scene().Service<TweenManager>().Play(TweenStep::MoveX(cam, 10, 1));
    for (int i = 0; i < 20; ++i) t.engine().RunFrame(t.scene(), nullptr);
    cam.SetPosition({cam.position().x, 4, -10});
    for (int i = 0; i < 60; ++i) t.engine().RunFrame(t.scene(), nullptr);
    EXPECT_FLOAT_EQ(cam.position().x, 10);
    EXPECT_FLOAT_EQ(cam.position().y, 4);
    EXPECT_FLOAT_EQ(cam.position().z, -10);
}

}  // namespace
}  // namespace pb
