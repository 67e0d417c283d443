// Steady drawing must not touch the heap: the world pass reuses its buffers, text is cached,
// a mesh rebuilt each frame keeps its storage and the software renderer's copies are made
// once. This file counts the allocator calls (SDL's included) of the test's own thread.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "MallocCounter.h"
#include "RenderTestScene.h"
#include "engine/render/CopyStoragePool.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace pb {
namespace {

struct AllocationCounter {
    long long start = pb::alloc::ThreadCount();
    long long count() const { return pb::alloc::ThreadCount() - start; }
};
// A ribbon of `quads` quads following `head`, rebuilt the way the ball trail rebuilds its mesh.
void RebuildRibbon(Mesh& mesh, std::vector<Vec3>& v, std::vector<Vec2>& uv, std::vector<int>& tris,
                   int quads, float head) {
    v.clear();
    uv.clear();
    tris.clear();
    for (int q = 0; q < quads; ++q) {
        float x = head - 0.1f * static_cast<float>(q);
        v.insert(v.end(), {{x, 0.2f, 0}, {x, -0.2f, 0}, {x + 0.1f, 0.2f, 0}, {x + 0.1f, -0.2f, 0}});
        uv.insert(uv.end(), {{0, 1}, {0, 0}, {1, 1}, {1, 0}});
        int b = 4 * q;
        tris.insert(tris.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    mesh.Clear();
    mesh.SetVertices(v);
    mesh.SetUV(uv);
    mesh.SetTriangles(tris);
}

struct SteadyAllocations {
    long long ours = 0;    ///< the game's, SDL's and the other libraries'
    long long driver = 0;  ///< made inside the graphics driver (alloc::StackInGraphicsDriver)
};

/// Draws a scene of every kind of world drawing, changing a little each frame, and returns
/// the allocator calls of 27 frames after 3 warm-up frames.
SteadyAllocations SteadyDrawingAllocations(test::RenderTestScene& t) {
    auto tex = std::make_shared<Texture>(RgbaImage(16, 16, {200, 100, 50, 255}));
    auto textured = std::make_shared<Material>("Textured", Color::White(), tex);
    auto plain = std::make_shared<Material>("Plain", Color{0, 1, 0, 1});
    for (int i = 0; i < 20; ++i)
        t.AddQuad("Q" + std::to_string(i), {-8.0f + i * 0.8f, -2, static_cast<float>(i % 3)}, 0.7f,
                  i % 2 ? textured : plain, i % 4);
    GameObject& s = t.scene().CreateObject("Sprite");
    s.AddComponent<SpriteRenderer>().SetSprite(Sprite::FromTexture(tex));
    GameObject& label = t.scene().CreateObject("Label");
    TextMesh& text = label.AddComponent<TextMesh>();
    text.SetText("10");
    // A backdrop-like grid, opaque flat ground and a fading, tinted sprite drawn twice.
    auto sky = std::make_shared<Texture>(RgbaImage(64, 48, {90, 140, 220, 255}));
    GameObject& backdrop = t.AddQuad("Backdrop", {0, 0, 5}, 20,
                                     std::make_shared<Material>("Sky", Color::White(), sky), -10);
    GameObject& ground = t.AddQuad("Ground", {0, -3, 1}, 4, plain);
    GameObject& ghost = t.scene().CreateObject("Ghost");
    auto& ghostSprite = ghost.AddComponent<SpriteRenderer>();
    ghostSprite.SetSprite(Sprite::FromTexture(tex));
    (void)backdrop;
    (void)ground;
    // Grass edges along sloped ground with a level stretch (two triangles SDL takes for a
    // rectangle), in a picture with transparent gaps and in an opaque one.
    RgbaImage grassImage(16, 16, {60, 200, 40, 255});
    grassImage.FillRect(0, 0, 4, 6, {0, 0, 0, 0});
    auto grass = std::make_shared<Texture>(std::move(grassImage));
    for (bool translucent : {true, false}) {
        std::vector<Vec3> ev;
        std::vector<Vec2> euv;
        std::vector<int> etris;
        for (int i = 0; i <= 6; ++i) {
            // Level from the fourth to the fifth point; the opaque picture runs right to left.
            float x = -5 + static_cast<float>(i) * 1.5f, y = 0.2f * (i == 4 ? x - 1.5f : x);
            float u = static_cast<float>(translucent ? i : 6 - i) / 6;
            ev.insert(ev.end(), {{x, y - 0.5f, 0}, {x, y + 0.5f, 0}});
            euv.insert(euv.end(), {{u, 0}, {u, 1}});
            if (i > 0) {
                int a = 2 * (i - 1);
                etris.insert(etris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            }
        }
        auto edgeMesh = std::make_shared<Mesh>("Edge");
        edgeMesh->SetVertices(ev);
        edgeMesh->SetUV(euv);
        edgeMesh->SetTriangles(etris);
        GameObject& edge = t.scene().CreateObject("Edge");
        edge.transform().SetPosition({0, translucent ? -2.0f : -3.5f, 2});
        edge.AddComponent<MeshFilter>().SetSharedMesh(edgeMesh);
        edge.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(
            "Edge", Color::White(), translucent ? grass : textured->mainTexture()));
    }
    GameObject& trail = t.AddQuad("Trail", {0, 0, 0}, 1, textured);
    Mesh& ribbon = *trail.GetComponent<MeshFilter>()->mesh();
    ribbon.MarkDynamic();
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tris;
    RenderWorld& world = t.scene().Service<RenderWorld>();
    RenderDevice& device = t.engine().render();

    auto frame = [&](int i) {
        s.transform().SetPosition({0.01f * static_cast<float>(i), 1, 0});
        ghost.transform().SetPosition({-2 + 0.013f * static_cast<float>(i), 0.5f, 0});
        ghostSprite.SetColor({1, 0.8f, 0.6f, 0.3f + 0.02f * static_cast<float>(i % 10)});
        text.SetText(i % 2 ? "10" : "25");  // both cached after the warm-up
        RebuildRibbon(ribbon, v, uv, tris, 200, 0.01f * static_cast<float>(i));
        world.Render(device);
        // A GPU renderer sends its queued commands here.
        device.Present();
    };
    for (int i = 0; i < 3; ++i) frame(i);

    // Every allocation's call stack is kept, to tell the graphics driver's from the rest.
    pb::alloc::RecordStacks(4096);  // before counting: the first stack walk allocates
    SteadyAllocations result;
    {
        AllocationCounter counter;
        for (int i = 3; i < 30; ++i) frame(i);
        result.ours = counter.count();
    }
    pb::alloc::RecordStacks(0);
    const int kept = pb::alloc::StacksKept();
    for (int i = 0; i < kept; ++i)
        if (pb::alloc::StackInGraphicsDriver(i)) ++result.driver;
    result.ours -= result.driver;
    if (result.ours > 0)
        pb::alloc::PrintStacks();
    else
        pb::alloc::ClearStacks();
    return result;
}

TEST(SteadyFrame, DrawingAllocatesNothingOnceWarm) {
    test::RenderTestScene t(320, 180);
    ASSERT_TRUE(t.engine().render().software());
    SteadyAllocations counted = SteadyDrawingAllocations(t);
    EXPECT_EQ(counted.ours, 0) << "their call stacks are on stderr";
    EXPECT_EQ(counted.driver, 0);

    // The counter sees allocations, C ones too (the check above can fail).
    {
        AllocationCounter counter;
        std::string grown(100, 'x');
        EXPECT_EQ(grown.size(), 100u);
        EXPECT_GT(counter.count(), 0);
    }
    {
        AllocationCounter counter;
        char* copy = strdup("from the C library");
        std::free(copy);
        EXPECT_GT(counter.count(), 0);
    }
}

// Pictures drawn at sizes not drawn before, in play: a zoom (a new size every frame), a fade
// (a new tint every frame), an opaque picture moving by fractions of a pixel, and a picture
// first shown after the warm-up while one no longer shown keeps its cached copies. Their
// copies take storage the renderer's pool holds (free, or taken back from the hidden one),
// so not one frame calls the allocator.
TEST(SteadyFrame, PicturesAtNewSizesTakeTheReservedStorage) {
    test::RenderTestScene t(640, 360);
    RenderDevice& device = t.engine().render();
    ASSERT_TRUE(device.software());
    RgbaImage framed(64, 48, {240, 200, 40, 255});
    framed.FillRect(0, 0, 64, 4, {0, 0, 0, 0});
    auto translucent = std::make_shared<Texture>(framed);
    auto opaque = std::make_shared<Texture>(RgbaImage(40, 40, {30, 90, 200, 255}));
    auto later = std::make_shared<Texture>(RgbaImage(90, 30, {200, 30, 90, 128}));
    auto hidden = std::make_shared<Texture>(RgbaImage(100, 32, {10, 200, 90, 200}));
    auto sprite = [&](const char* name, const std::shared_ptr<Texture>& texture) -> GameObject& {
        GameObject& o = t.scene().CreateObject(name);
        o.AddComponent<SpriteRenderer>().SetSprite(Sprite::FromTexture(texture));
        return o;
    };
    GameObject& zoom = sprite("Zoom", translucent);
    GameObject& fade = sprite("Fade", translucent);
    GameObject& still = sprite("Opaque", opaque);
    GameObject& shownLater = sprite("Later", later);
    GameObject& shownFirst = sprite("Hidden", hidden);
    shownLater.SetActive(false);
    fade.transform().SetPosition({-3, 2, 0});
    shownLater.transform().SetPosition({2, -2, 0});
    shownFirst.transform().SetPosition({2, -2, 0});

    auto frame = [&](int i) {
        const float f = static_cast<float>(i);
        zoom.transform().SetLocalScale({1 + 0.06f * f, 1 + 0.06f * f, 1});
        zoom.transform().SetPosition({0.011f * f, 0, 0});
        fade.GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 1 - 0.03f * f});
        still.transform().SetPosition({-4 + 0.013f * f, -2 + 0.007f * f, 0});
        if (i == 4) shownFirst.SetActive(false);
        if (i == 8) shownLater.SetActive(true);
        t.scene().Service<RenderWorld>().Render(device);
        device.Present();
    };
    for (int i = 0; i < 3; ++i) frame(i);
    CopyStoragePool* pool = device.copyStorage();
    ASSERT_NE(pool, nullptr);
    const int builds = translucent->scaledBuilds() + later->scaledBuilds();

    pb::alloc::RecordStacks(4096);
    long long calls = 0;
    {
        AllocationCounter counter;
        for (int i = 3; i < 30; ++i) frame(i);
        calls = counter.count();
    }
    pb::alloc::RecordStacks(0);
    if (calls > 0)
        pb::alloc::PrintStacks();
    else
        pb::alloc::ClearStacks();
    EXPECT_EQ(calls, 0) << "their call stacks are on stderr";
    EXPECT_EQ(pool->madeInPlay(), 0);
    // The copies were made (a zoom and a fade make one a frame), in storage lent out.
    EXPECT_GT(translucent->scaledBuilds() + later->scaledBuilds(), builds + 40);
    EXPECT_GT(later->scaledBuilds(), 0);
    EXPECT_GT(pool->lent(), 4);
}

// The same scene in a window on SDL's OpenGL renderer (Mesa's llvmpipe under Xvfb: the test
// command runs this test under xvfb-run when it is installed).
TEST(SteadyFrame, DrawingOnTheGpuAllocatesNothingOnceWarm) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (DISPLAY is unset): the GPU renderer needs a window; run "
                        "under xvfb-run -a";
    // The test environment picks SDL's dummy video driver for every other test.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    std::optional<test::RenderTestScene> t;
    try {
        t.emplace(320, 180, true);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window on this display: " << e.what();
    }
    ASSERT_FALSE(t->engine().render().software()) << "SDL fell back to the software renderer";
    SteadyAllocations counted = SteadyDrawingAllocations(*t);
    EXPECT_EQ(counted.ours, 0) << "their call stacks are on stderr";
    // Mesa's llvmpipe allocates in its draw calls and in the buffer swap's X11 round trips:
    // not ours to remove, and shown so that a change in it is seen.
    std::printf("allocator calls inside the graphics driver: %lld in 27 frames\n", counted.driver);
}

}  // namespace
}  // namespace pb
