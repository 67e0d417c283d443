// A frame that would draw exactly what the screen shows is not drawn or presented: the frame
// loop lists what it would draw and compares that with the last drawn frame. These tests run
// whole engine frames over a small scene and check both halves: a still scene stops drawing
// with its pixels intact, and every kind of change draws again and shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "RenderTestScene.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"

namespace pb {
namespace {

struct StillScene {
    test::RenderTestScene t{160, 90};
    std::shared_ptr<Texture> picture =
        std::make_shared<Texture>(RgbaImage(8, 8, {40, 200, 60, 255}));
    std::shared_ptr<Material> textured =
        std::make_shared<Material>("Textured", Color::White(), picture);
    std::shared_ptr<Material> flat = std::make_shared<Material>("Flat", Color{0.9f, 0.1f, 0.1f, 1});
    GameObject& left = t.AddQuad("Left", {-3, 0, 0}, 3, textured);
    GameObject& right = t.AddQuad("Right", {3, 0, 0}, 3, flat);

    Engine& engine() { return t.engine(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine().RunFrame(t.scene(), nullptr));
    }
    Color32 Pixel(int x, int y) { return engine().render().ReadPixels().At(x, y); }
    /// Screen point of world (x, y): 9 pixels per unit around the centre.
    static int Sx(float x) { return 80 + static_cast<int>(x * 9); }
    static int Sy(float y) { return 45 - static_cast<int>(y * 9); }
};

TEST(UnchangedFrame, AStillSceneStopsDrawingAndKeepsItsPixels) {
    StillScene s;
    s.Frames(2);
    // The first frame is drawn because nothing was shown yet, the second to find it equal.
    EXPECT_EQ(s.engine().drawnFrames(), 2);
    const RgbaImage drawn = s.engine().render().ReadPixels();
    s.Frames(30);
    EXPECT_EQ(s.engine().drawnFrames(), 2);
    EXPECT_EQ(s.engine().skippedFrames(), 30);
    const RgbaImage kept = s.engine().render().ReadPixels();
    EXPECT_EQ(kept.pixels, drawn.pixels);
    EXPECT_TRUE(test::Near(kept.At(StillScene::Sx(-3), StillScene::Sy(0)), {40, 200, 60, 255}));
    // Time goes on while nothing is drawn.
    EXPECT_EQ(s.engine().time().frameCount(), 32);
}

TEST(UnchangedFrame, SkippedFramesAllocateNothing) {
    StillScene s;
    s.Frames(5);
    const long long start = alloc::ThreadCount();
    s.Frames(60);
    EXPECT_EQ(alloc::ThreadCount() - start, 0);
    EXPECT_EQ(s.engine().skippedFrames(), 63);
}

TEST(UnchangedFrame, EveryChangeOfWhatIsDrawnDrawsAgain) {
    struct Case {
        const char* what;
        std::function<void(StillScene&)> change;
        /// A point that shows the change, and its colour after it.
        float x, y;
        Color32 after;
    };
    const Case cases[] = {
        {"an object moves",
         [](StillScene& s) {
             s.left.transform().SetPosition({-3, 2.5f, 0});
         },
         -3,
         3.5f,
         {40, 200, 60, 255}},
        {"a material changes colour",
         [](StillScene& s) {
             s.flat->SetColor({0.1f, 0.1f, 0.9f, 1});
         },
         3,
         0,
         {26, 26, 230, 255}},
        {"a texture's pixels change in place",
         [](StillScene& s) {
             s.picture->SetImage(RgbaImage(8, 8, {250, 250, 0, 255}));
         },
         -3,
         0,
         {250, 250, 0, 255}},
        {"a material takes another texture with the same pixels",
         [](StillScene& s) {
             s.textured->SetMainTexture(
                 std::make_shared<Texture>(RgbaImage(8, 8, {40, 200, 60, 255})));
         },
         -3,
         0,
         {40, 200, 60, 255}},
        {"a mesh's vertices change",
         [](StillScene& s) {
             Mesh& mesh = *s.right.GetComponent<MeshFilter>()->sharedMesh();
             const Vec3 wide[] = {{-1.5f, -1.5f, 0}, {3, -1.5f, 0}, {3, 1.5f, 0}, {-1.5f, 1.5f, 0}};
             mesh.SetVertices(wide);
         },
         5.5f,
         0,
         {230, 26, 26, 255}},
        {"an object goes away",
         [](StillScene& s) { s.right.SetActive(false); },
         3,
         0,
         {0, 0, 0, 255}},
        {"the camera's background changes",
         [](StillScene& s) {
             s.t.camera().SetBackgroundColor({0, 0, 1, 1});
         },
         0,
         4,
         {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillScene s;
        s.Frames(4);
        ASSERT_EQ(s.engine().drawnFrames(), 2);
        c.change(s);
        s.Frames(1);
        EXPECT_EQ(s.engine().drawnFrames(), 3);
        EXPECT_TRUE(test::Near(s.Pixel(StillScene::Sx(c.x), StillScene::Sy(c.y)), c.after))
            << "the change is on screen";
        // Still again: one more drawn frame finds it equal, then drawing stops.
        s.Frames(10);
        EXPECT_EQ(s.engine().drawnFrames(), 4);
    }
}

TEST(UnchangedFrame, AMeshRebuiltAsItWasEveryFrameIsNoChange) {
    StillScene s;
    Mesh& mesh = *s.right.GetComponent<MeshFilter>()->sharedMesh();
    mesh.MarkDynamic();
    const std::vector<Vec3> vertices = mesh.vertices();
    const std::vector<Vec2> uv = mesh.uv();
    const std::vector<int> triangles = mesh.triangles();
    auto rebuild = [&](float right) {
        std::vector<Vec3> v = vertices;
        v[1].x = v[2].x = right;
        mesh.Clear();
        mesh.SetVertices(v);
        mesh.SetUV(uv);
        mesh.SetTriangles(triangles);
    };
    for (int i = 0; i < 10; ++i) {
        rebuild(1.5f);
        s.Frames(1);
    }
    EXPECT_EQ(s.engine().drawnFrames(), 2);
    rebuild(3);
    s.Frames(1);
    EXPECT_EQ(s.engine().drawnFrames(), 3);
    EXPECT_TRUE(test::Near(s.Pixel(StillScene::Sx(5.5f), StillScene::Sy(0)), {230, 26, 26, 255}));
}

TEST(UnchangedFrame, ADamagedScreenIsDrawnWhateverItShows) {
    StillScene s;
    s.Frames(4);
    s.engine().DamageScreen();
    s.Frames(1);
    EXPECT_EQ(s.engine().drawnFrames(), 3);
    // A window shown again after being covered says so with an expose event.
    SyntheticEvents::PostWindow(SyntheticEvents::Window::Exposed);
    s.Frames(1);
    EXPECT_EQ(s.engine().drawnFrames(), 4);
    s.Frames(5);
    EXPECT_EQ(s.engine().drawnFrames(), 5);
}

TEST(UnchangedFrame, AResizedScreenIsDrawnAtItsNewSize) {
    StillScene s;
    s.Frames(4);
    SyntheticEvents::PostResize(200, 100);
    s.Frames(1);
    EXPECT_EQ(s.engine().drawnFrames(), 3);
    RgbaImage after = s.engine().render().ReadPixels();
    ASSERT_EQ(after.width, 200);
    // The flat quad is drawn on the new screen (10 pixels per unit at 100 pixels high).
    EXPECT_TRUE(test::Near(after.At(100 + 30, 50), {230, 26, 26, 255}));
}

TEST(UnchangedFrame, ACaptureOfAnUndrawnFrameIsWhatTheScreenShows) {
    StillScene s;
    s.Frames(3);
    const RgbaImage drawn = s.engine().render().ReadPixels();
    test::TempDir out;
    const std::string path = (out.path() / "still.png").string();
    s.engine().screenCapture().CaptureScreenshot(path);
    s.Frames(1);
    EXPECT_EQ(s.engine().drawnFrames(), 2);
    auto png = LoadPng(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels, drawn.pixels);
}

TEST(DrawList, ListsAreComparedWholeAndOutsideAFrameNothingIsListed) {
    DrawList list;
    auto write = [&](int value) {
        list.Begin();
        list.Add(DrawList::Op::Clear);
        list.Add(value);
        list.End();
    };
    write(1);
    list.Keep();
    write(1);
    EXPECT_TRUE(list.MatchesKept());
    write(2);
    EXPECT_FALSE(list.MatchesKept());
    const std::size_t size = list.size();
    list.Add(3);  // after End
    EXPECT_EQ(list.size(), size);
    // A texture is known by its serial and revision, not by its address or pixels.
    Texture a(RgbaImage(2, 2, {1, 2, 3, 255}));
    auto listed = [&](const Texture& t) {
        list.Begin();
        list.AddTexture(&t);
        list.End();
    };
    listed(a);
    list.Keep();
    listed(a);
    EXPECT_TRUE(list.MatchesKept());
    a.SetImage(RgbaImage(2, 2, {1, 2, 3, 255}));
    listed(a);
    EXPECT_FALSE(list.MatchesKept()) << "new pixels, even equal ones, are a new revision";
    list.Keep();
    a.SetFilterMode(FilterMode::Point);
    listed(a);
    EXPECT_FALSE(list.MatchesKept());
    Texture b(RgbaImage(2, 2, {1, 2, 3, 255}));
    EXPECT_NE(a.serial(), b.serial());
}

}  // namespace
}  // namespace pb
