// The software renderer's fast path: textured rectangles that stay axis-aligned on screen are
// drawn as 1:1 copies of pictures resampled once. They must look as the triangle path draws
// them, follow texture changes, and be made once per size, not per frame.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace pb {
namespace {

const Color32 kTopLeft{220, 40, 40, 255}, kTopRight{40, 200, 60, 255},
    kBottomLeft{40, 60, 220, 255}, kBottomRight{230, 220, 60, 255};

// Four quarters of flat colour, so a flip or a shift shows at once.
std::shared_ptr<Texture> QuarterTexture() {
    RgbaImage image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.Set(
                x, y,
                y < 24 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight));
    return std::make_shared<Texture>(std::move(image));
}

// A `cols` x `rows` grid of cells from (-w/2, -h/2) to (w/2, h/2), its uv running over the
// whole texture (v = 0 at the bottom), as the course's backdrop is built.
std::shared_ptr<Mesh> GridMesh(float w, float h, int cols, int rows) {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tris;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float fu = static_cast<float>(c) / cols, fv = static_cast<float>(r) / rows;
            v.push_back({-w / 2 + fu * w, -h / 2 + fv * h, 0});
            uv.push_back({fu, fv});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int a = r * (cols + 1) + c, b = a + 1, d = a + cols + 1, e = d + 1;
            tris.insert(tris.end(), {a, b, e, a, e, d});
        }
    auto mesh = std::make_shared<Mesh>("Grid");
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    return mesh;
}

GameObject& AddGrid(test::RenderTestScene& t, std::shared_ptr<Texture> tex, float rotation) {
    GameObject& o = t.scene().CreateObject("Grid");
    o.transform().SetPosition({0, 0, 5});
    o.transform().SetEulerAngles({0, 0, rotation});
    o.AddComponent<MeshFilter>().SetSharedMesh(GridMesh(12, 8, 6, 5));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(
        std::make_shared<Material>("Grid", Color::White(), std::move(tex)));
    return o;
}

TEST(SoftwareBlit, AGridMeshDrawsAsTheTrianglePathDrawsIt) {
    // 320 x 180 at orthographic size 5: 18 pixels a unit; the grid spans 216 x 144 pixels.
    RgbaImage fast, slow;
    auto tex = QuarterTexture();
    {
        test::RenderTestScene t;
        AddGrid(t, tex, 0);
        fast = t.Render();
        EXPECT_EQ(tex->scaledBuilds(), 1);
    }
    {
        test::RenderTestScene t;
        auto other = QuarterTexture();
        AddGrid(t, other, 0.01f);  // not axis-aligned: the triangle path
        slow = t.Render();
        EXPECT_EQ(other->scaledBuilds(), 0);
    }
    ASSERT_EQ(fast.width, 320);
    // The quarters where they belong (v = 0 is the texture's bottom on a mesh).
    EXPECT_TRUE(test::Near(fast.At(80, 40), kTopLeft, 2)) << "top left";
    EXPECT_TRUE(test::Near(fast.At(240, 40), kTopRight, 2)) << "top right";
    EXPECT_TRUE(test::Near(fast.At(80, 140), kBottomLeft, 2)) << "bottom left";
    EXPECT_TRUE(test::Near(fast.At(240, 140), kBottomRight, 2)) << "bottom right";
    EXPECT_EQ(fast.At(40, 90), (Color32{0, 0, 0, 255})) << "outside the grid";
    // The same picture: only the outline (a pixel's rounding) and the bands where the colours
    // meet (filtered here, nearest texels there) may differ; a shift or a flip changes far
    // more.
    int differing = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (!test::Near(fast.At(x, y), slow.At(x, y), 40)) ++differing;
    const int outline = 2 * (216 + 144), bands = 3 * (216 + 144);
    EXPECT_LT(differing, outline + bands);
}

TEST(SoftwareBlit, APictureIsMadeOncePerSizeAndFollowsTheTexture) {
    test::RenderTestScene t;
    auto tex = QuarterTexture();
    GameObject& o = t.scene().CreateObject("Sprite");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(Sprite::FromTexture(tex));
    for (int i = 0; i < 20; ++i) {
        o.transform().SetPosition({0.013f * static_cast<float>(i), 0, 0});
        t.Render();
    }
    EXPECT_LE(tex->scaledBuilds(), 2) << "moving by fractions of a pixel";
    int moved = tex->scaledBuilds();
    int resampled = tex->scaledResamples();
    RgbaImage plain = t.Render();

    sprite.SetColor({1, 1, 1, 0.5f});
    RgbaImage faded = t.Render();
    EXPECT_EQ(tex->scaledResamples(), resampled) << "the faded copy is the plain one's pixels";
    // Half of the picture over half of the background.
    const Color32 p = plain.At(160, 90), bg = plain.At(0, 0), f = faded.At(160, 90);
    const Color32 half{static_cast<std::uint8_t>((p.r + bg.r) / 2),
                       static_cast<std::uint8_t>((p.g + bg.g) / 2),
                       static_cast<std::uint8_t>((p.b + bg.b) / 2), 255};
    EXPECT_TRUE(test::Near(f, half, 3)) << int(f.r) << "," << int(f.g) << "," << int(f.b);
    sprite.SetColor({1, 1, 1, 1});
    t.Render();
    sprite.SetColor({1, 1, 1, 0.5f});
    t.Render();
    EXPECT_EQ(tex->scaledBuilds(), moved + 1) << "faded and plain each keep a copy";

    tex->SetImage(RgbaImage(64, 48, {10, 250, 250, 255}));
    sprite.SetColor({1, 1, 1, 1});
    RgbaImage shot = t.Render();
    EXPECT_TRUE(test::Near(shot.At(160, 90), {10, 250, 250, 255}, 2)) << "the new pixels are drawn";
}

// A tint is multiplied into the copy's pixels (rounded down, as SDL's colour modulation
// rounds), from the untinted copy of the same size: a fade or a change of colour resamples
// nothing.
TEST(SoftwareBlit, ATintIsMultipliedIntoACopyMadeFromTheUntintedOne) {
    test::RenderTestScene t;
    auto tex = QuarterTexture();
    GameObject& o = t.scene().CreateObject("Sprite");
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.SetSprite(Sprite::FromTexture(tex));
    o.transform().SetLocalScale({20, 20, 1});  // 230 x 173 pixels
    const RgbaImage plain = t.Render();
    const int resampled = tex->scaledResamples();
    const Color32 texel = plain.At(100, 50), bg = plain.At(0, 0);
    ASSERT_EQ(texel, kTopLeft);
    struct Case {
        Color tint;
        Color32 expected;
        int tolerance;
    };
    auto times = [](std::uint8_t c, float m) {
        return static_cast<std::uint8_t>(c * static_cast<int>(m * 255 + 0.5f) / 255);
    };
    const Case cases[] = {
        // Opaque: exactly the texel times the tint.
        {{1, 0.5f, 0.25f, 1},
         {times(texel.r, 1), times(texel.g, 0.5f), times(texel.b, 0.25f), 255},
         0},
        {{0.2f, 1, 0.6f, 1},
         {times(texel.r, 0.2f), times(texel.g, 1), times(texel.b, 0.6f), 255},
         0},
        // Translucent: that over the background.
        {{1, 1, 1, 0.25f},
         {static_cast<std::uint8_t>((texel.r + 3 * bg.r) / 4),
          static_cast<std::uint8_t>((texel.g + 3 * bg.g) / 4),
          static_cast<std::uint8_t>((texel.b + 3 * bg.b) / 4), 255},
         3},
        {{0.5f, 0.5f, 1, 0.5f},
         {static_cast<std::uint8_t>((times(texel.r, 0.5f) + bg.r) / 2),
          static_cast<std::uint8_t>((times(texel.g, 0.5f) + bg.g) / 2),
          static_cast<std::uint8_t>((texel.b + bg.b) / 2), 255},
         3},
    };
    for (const Case& c : cases) {
        sprite.SetColor(c.tint);
        const Color32 got = t.Render().At(100, 50);
        EXPECT_TRUE(test::Near(got, c.expected, c.tolerance))
            << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b << "," << c.tint.a
            << ": got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    EXPECT_EQ(tex->scaledResamples(), resampled) << "each tinted copy is the plain one's pixels";
    sprite.SetColor({1, 1, 1, 1});
    EXPECT_EQ(t.Render().At(100, 50), texel) << "untinted again";
}

TEST(SoftwareBlit, ALargePictureMostlyOffScreenIsMadeForItsVisiblePart) {
    test::RenderTestScene t;
    auto tex = QuarterTexture();
    // 40 x 30 units (720 x 540 pixels) around the screen's centre.
    GameObject& o = AddGrid(t, tex, 0);
    o.transform().SetLocalScale({40.0f / 12, 30.0f / 8, 1});
    RgbaImage shot = t.Render();
    EXPECT_EQ(tex->scaledBuilds(), 1);
    EXPECT_TRUE(test::Near(shot.At(20, 20), kTopLeft, 2));
    EXPECT_TRUE(test::Near(shot.At(300, 160), kBottomRight, 2));
    EXPECT_TRUE(test::Near(shot.At(300, 20), kTopRight, 2));
    EXPECT_TRUE(test::Near(shot.At(20, 160), kBottomLeft, 2));
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

// A picture made for the screen (the sharp backdrop) over exactly the view: texel for pixel.
TEST(SoftwareBlit, APictureAtTheScreensSizeOverTheViewShowsEveryTexelAsItIs) {
    test::RenderTestScene t;  // 320 x 180; the view is 17.78 x 10 units
    RgbaImage image(320, 180);
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13),
                       static_cast<std::uint8_t>((x ^ y) * 5), 255});
    const RgbaImage expected = image;
    auto tex = std::make_shared<Texture>(std::move(image));
    GameObject& o = t.scene().CreateObject("Picture");
    o.transform().SetPosition({0, 0, 5});
    o.AddComponent<MeshFilter>().SetSharedMesh(GridMesh(10.0f * 320 / 180, 10, 1, 1));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(
        std::make_shared<Material>("Picture", Color::White(), tex));
    const RgbaImage shot = t.Render();
    int differ = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            if (!(shot.At(x, y) == expected.At(x, y))) ++differ;
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace pb
