// The software renderer's paths for textured meshes that are not plain rectangles (a grass
// edge along a slope): an opaque picture at full alpha replaces what is under it, and a
// translucent one is drawn through a scratch target. Both must look as blending draws them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture.h"

namespace pb {
namespace {

const Color32 kBackdrop{40, 90, 200, 255}, kGrass{60, 200, 40, 255}, kSoil{150, 90, 40, 255};

// Grass on top (its upper half with transparent gaps every other column), soil below.
std::shared_ptr<Texture> EdgeTexture(bool translucent) {
    RgbaImage image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            Color32 c = y < 16 ? kGrass : kSoil;
            if (translucent && y < 8 && (x / 4) % 2 == 0) c = {0, 0, 0, 0};
            image.Set(x, y, c);
        }
    return std::make_shared<Texture>(std::move(image));
}

// A strip of `segments` quads from x = -6 to 6 rising with `slope`, 2 units tall, the
// picture stretched along it; the middle segment is level, so its two triangles form a
// rectangle.
std::shared_ptr<Mesh> StripMesh(int segments, float slope) {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tris;
    const int mid = segments / 2;
    float y = -6 * slope;
    for (int i = 0; i <= segments; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segments);
        if (i > 0 && i != mid + 1) y += 12 * slope / static_cast<float>(segments);
        v.push_back({-6 + 12 * f, y - 1, 0});
        v.push_back({-6 + 12 * f, y + 1, 0});
        uv.push_back({f, 0});
        uv.push_back({f, 1});
    }
    for (int i = 0; i < segments; ++i) {
        int a = 2 * i;
        tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    auto mesh = std::make_shared<Mesh>("Strip");
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    return mesh;
}

GameObject& AddMesh(test::RenderTestScene& t, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Texture> tex, Color tint = Color::White()) {
    GameObject& o = t.scene().CreateObject("Strip");
    o.transform().SetPosition({0, 0, 1});
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(
        std::make_shared<Material>("Strip", tint, std::move(tex)));
    return o;
}

void AddBackdrop(test::RenderTestScene& t) {
    RgbaImage sky(8, 8, kBackdrop);
    t.AddQuad("Backdrop", {0, 0, 5}, 30,
              std::make_shared<Material>("Sky", Color::White(),
                                         std::make_shared<Texture>(std::move(sky))),
              -10);
}

// Renders the strip over the backdrop; `tint` below full alpha takes SDL's own blending.
RgbaImage RenderStrip(bool translucent, Color tint, std::shared_ptr<Mesh> mesh) {
    test::RenderTestScene t;
    AddBackdrop(t);
    AddMesh(t, std::move(mesh), EdgeTexture(translucent), tint);
    return t.Render();
}

int Differing(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!test::Near(a.At(x, y), b.At(x, y), tolerance)) ++n;
    return n;
}

int Count(const RgbaImage& a, Color32 c) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += test::Near(a.At(x, y), c, 3);
    return n;
}

TEST(SoftwareMeshPath, StripsLookAsSdlBlendingDrawsThem) {
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent picture" : "opaque picture");
        auto mesh = StripMesh(8, 0.3f);
        // Full alpha takes the new paths; 254/255 leaves every triangle to SDL's blending.
        RgbaImage fast = RenderStrip(translucent, Color::White(), mesh);
        RgbaImage slow = RenderStrip(translucent, {1, 1, 1, 254.0f / 255.0f}, mesh);
        ASSERT_EQ(fast.width, 320);
        EXPECT_GT(Count(fast, kGrass), 1000);
        EXPECT_GT(Count(fast, kSoil), 1000);
        // The gaps in the grass show the backdrop, never black or a cleared scratch target.
        EXPECT_EQ(Count(fast, {0, 0, 0, 255}), 0);
        EXPECT_GT(Count(fast, kBackdrop), translucent ? 30000 : 20000);
        // Only where texels meet may the two differ (SDL filters its rectangles, not triangles).
        EXPECT_LE(Differing(fast, slow, 3), 200);
    }
}

TEST(SoftwareMeshPath, OverlappingTranslucentTrianglesStillBlendOverEachOther) {
    // Two copies of one half-transparent triangle, the second shifted a little: where they
    // overlap, the colour is blended twice.
    RgbaImage half(8, 8, {255, 255, 255, 128});
    auto tex = std::make_shared<Texture>(std::move(half));
    auto mesh = std::make_shared<Mesh>("Twice");
    const std::vector<Vec3> v{{-3, -2, 0}, {3, -2, 0}, {0, 3, 0},
                              {-2, -2, 0}, {4, -2, 0}, {1, 3, 0}};
    const std::vector<Vec2> uv{{0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {1, 0}, {0.5f, 1}};
    const std::vector<int> tris{0, 1, 2, 3, 4, 5};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    test::RenderTestScene t;
    RgbaImage sky(8, 8, {0, 0, 0, 255});
    t.AddQuad("Backdrop", {0, 0, 5}, 30,
              std::make_shared<Material>("Sky", Color::White(),
                                         std::make_shared<Texture>(std::move(sky))),
              -10);
    AddMesh(t, mesh, tex);
    RgbaImage shot = t.Render();
    // 18 pixels a unit, the screen's centre (160, 90) is world (0, 0): inside both.
    Color32 both = shot.At(160 + 9, 90);
    Color32 once = shot.At(160 - 45, 90 + 27);  // world (-2.5, -1.5): the first one only
    EXPECT_NEAR(once.r, 128, 3);
    EXPECT_NEAR(both.r, 191, 3) << "blended twice where they overlap";
}

}  // namespace
}  // namespace pb
