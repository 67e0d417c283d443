/*
 * Draws sprites through a small test scene and compares single pixels of the rendered image with
 * exact colours. A picture that is red on the left and green on the right makes flips, stretches
 * and sub-rectangles visible in one or two samples. Sizes go through two scales: 100 picture
 * pixels make a world unit, and a world unit covers 18 screen pixels, so the whole picture is 36 x
 * 18 on screen.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"

namespace pb {
namespace {

using test::RenderTestScene;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
// Also what a rendered pixel shows where nothing is drawn.
constexpr Color32 kBlack{0, 0, 0, 255};

// 200 x 100 pixels: left half red, right half green (2 x 1 world units).
RgbaImage HalfAndHalf() {
    RgbaImage img(200, 100, kRed);
    img.FillRect(100, 0, 100, 100, kGreen);
    return img;
}

TEST(Sprite, LoadedSpritesAreAHundredPixelsAUnitAroundTheCentre) {
    RenderTestScene t;
    t.WriteTexture("Textures/half.png", HalfAndHalf());
    auto sprite = t.engine().renderAssets().LoadSprite("Textures/half");
    ASSERT_TRUE(sprite);
    // Loading the same path again must hand back the same object, not an equal copy.
    EXPECT_EQ(sprite.get(), t.engine().renderAssets().LoadSprite("Textures/half").get());
    EXPECT_EQ(sprite->name(), "Textures/half");
    EXPECT_EQ(sprite->size(), (Vec2{2, 1}));
    EXPECT_EQ(sprite->bounds().center, (Vec3{0, 0, 0}));
    EXPECT_EQ(sprite->bounds().size, (Vec3{2, 1, 0}));
    // 50 pixels are 0.5 units; with the pivot in the corner the centre lies half of that away, at
    // 0.25.
    Sprite corner(sprite->texture(), {0, 0, 50, 50}, {0, 0});
    EXPECT_EQ(corner.bounds().center, (Vec3{0.25f, 0.25f, 0}));
}

TEST(Sprite, DrawsAtItsPositionWithFlipColourAndSize) {
    RenderTestScene t;  // 18 pixels a unit, screen centre (160, 90)
    t.WriteTexture("Textures/half.png", HalfAndHalf());
    GameObject& o = t.scene().CreateObject("S");
    o.transform().SetPosition({2, 1, 0});
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(t.engine().renderAssets().LoadSprite("Textures/half"));
    int cx = 160 + 36, cy = 90 - 18;
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(cx - 9, cy), kRed);
    EXPECT_EQ(img.At(cx + 9, cy), kGreen);
    // The sprite reaches 18 pixels either side of cx, so 22 is just outside.
    EXPECT_EQ(img.At(cx + 22, cy), kBlack);

    sr.SetFlipX(true);
    img = t.Render();
    EXPECT_EQ(img.At(cx - 9, cy), kGreen);
    EXPECT_EQ(img.At(cx + 9, cy), kRed);

    sr.SetFlipX(false);
    sr.SetSize({4, 1});
    sr.SetColor({1, 1, 1, 0});
    img = t.Render();
    // At size 4 each colour spans 36 pixels, so 27 lies outside the old width but inside the new
    // one.
    EXPECT_EQ(img.At(cx - 27, cy), kBlack);  // fully transparent
    sr.SetColor({1, 1, 1, 1});
    img = t.Render();
    EXPECT_EQ(img.At(cx - 27, cy), kRed);
    EXPECT_EQ(img.At(cx + 27, cy), kGreen);
    Bounds b = sr.bounds();
    EXPECT_EQ(b.center, (Vec3{2, 1, 0}));
    EXPECT_EQ(b.size, (Vec3{4, 1, 0}));
    // A quarter turn swaps the extents: the bounds are those of the rotated sprite.
    o.transform().SetEulerAngles({0, 0, 90});
    EXPECT_NEAR(sr.bounds().size.x, 1, 1e-5f);
    EXPECT_NEAR(sr.bounds().size.y, 4, 1e-5f);
}

TEST(Sprite, ASubRectangleShowsOnlyItsPart) {
    RenderTestScene t;
    auto tex = std::make_shared<Texture>(HalfAndHalf());
    GameObject& o = t.scene().CreateObject("S");
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.SetSprite(std::make_shared<Sprite>(tex, PixelRect{100, 0, 100, 100}));
    RgbaImage img = t.Render();
    // The 100-pixel part is one unit, 9 screen pixels either side of the centre: 7 is inside, 11
    // outside.
    EXPECT_EQ(img.At(160 - 7, 90), kGreen);
    EXPECT_EQ(img.At(160 + 7, 90), kGreen);
    EXPECT_EQ(img.At(160 + 11, 90), kBlack);
}

}  // namespace
}  // namespace pb
