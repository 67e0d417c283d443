/*
 * Checks materials by the pixels they produce and by the objects the loader returns. A test sets
 * up its own scene, writes JSON and PNG assets or makes materials directly, and reads single
 * pixels of the rendered image at places computed with Px and Py. A load that fails must return
 * null and leave an error in the engine's log, with no exception to catch.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderAssets.h"

namespace pb {
namespace {

using test::RenderTestScene;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// Screen pixel of a world point for the 320 x 180 test screen with orthographic size 5.
int Px(float x) { return static_cast<int>(160 + x * 18); }
// The orthographic size is half the visible height, so 180 / 10 gives 18 pixels a unit around the
// centre (160, 90). Here y is subtracted because image rows count downwards. Px(-3) is 106 and
// Px(3) is 214.
int Py(float y) { return static_cast<int>(90 - y * 18); }

TEST(Material, OneObjectPerNameAndAChangeRecoloursEveryRendererThatUsesIt) {
    RenderTestScene t;
    t.WriteAsset("Materials/Grass.json", R"({ "color": "#ff0000" })");
    auto first = t.engine().renderAssets().LoadMaterial("Grass");
    auto second = t.engine().renderAssets().LoadMaterial("Grass");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());

    t.AddQuad("Left", {-3, 0, 0}, 2, first);
    t.AddQuad("Right", {3, 0, 0}, 2, second);
    RgbaImage before = t.Render();
    EXPECT_EQ(before.At(Px(-3), Py(0)), kRed);
    EXPECT_EQ(before.At(Px(3), Py(0)), kRed);

    // The scene has been drawn once already, so a colour remembered from the first frame would
    // show as red.
    first->SetColor(ToColor(kBlue));
    RgbaImage after = t.Render();
    EXPECT_EQ(after.At(Px(-3), Py(0)), kBlue);
    EXPECT_EQ(after.At(Px(3), Py(0)), kBlue);
    // The quads cover x from -4 to -2 and from 2 to 4, so the middle shows the background.
    EXPECT_EQ(after.At(Px(0), Py(0)), (Color32{0, 0, 0, 255}));
}

TEST(Material, SwappingTheMainTextureShowsOnEveryRendererThatUsesIt) {
    RenderTestScene t;
    t.WriteTexture("Textures/green.png", RgbaImage(4, 4, {0, 255, 0, 255}));
    t.WriteTexture("Textures/white.png", RgbaImage(4, 4, {255, 255, 255, 255}));
    t.WriteAsset("Materials/Field.json", R"({ "color": "#ffffff", "texture": "Textures/green" })");
    auto material = t.engine().renderAssets().LoadMaterial("Field");
    ASSERT_TRUE(material);
    t.AddQuad("A", {-3, 0, 0}, 2, material);
    t.AddQuad("B", {3, 0, 0}, 2, material);
    EXPECT_EQ(t.Render().At(Px(3), Py(0)), (Color32{0, 255, 0, 255}));

    ASSERT_TRUE(material->SetTexture(Material::kMainTex,
                                     t.engine().renderAssets().LoadTexture("Textures/white")));
    // Red times white gives red, while red times the earlier green would give black, so a texture
    // that was not swapped cannot pass.
    material->SetColor({1, 0, 0, 1});  // the colour tints the texture
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(Px(-3), Py(0)), kRed);
    EXPECT_EQ(img.At(Px(3), Py(0)), kRed);
    // A slot the material does not have is refused with false, and the main texture stays in
    // place.
    EXPECT_FALSE(material->SetTexture("_BumpMap", nullptr));
    EXPECT_TRUE(material->mainTexture());
}

TEST(Material, TextureTintAndAlphaBlendOverTheBackground) {
    RenderTestScene t;
    t.AddQuad("Back", {0, 0, 1}, 4, std::make_shared<Material>("Back", ToColor(kBlue)));
    t.AddQuad("Front", {0, 0, 0}, 2, std::make_shared<Material>("Front", Color{1, 0, 0, 0.5f}));
    RgbaImage img = t.Render();
    // Half of red 255 over half of blue 255 is 127.5 in each channel, so the comparison allows for
    // rounding either way.
    EXPECT_TRUE(test::Near(img.At(Px(0), Py(0)), {128, 0, 127, 255}));
    // x = 1.5 lies outside Front, which reaches 1, and inside Back, which reaches 2.
    EXPECT_EQ(img.At(Px(1.5f), Py(0)), kBlue);
}

// The content of a material file and a piece of the message it must cause. Only a part is
// compared, so the rest of the wording may change.
struct BadMaterialCase {
    const char* json;
    const char* logPart;
};

class MaterialErrors : public ::testing::TestWithParam<BadMaterialCase> {};

TEST_P(MaterialErrors, AreReportedAndYieldNoMaterial) {
    RenderTestScene t;
    t.WriteAsset("Materials/Bad.json", GetParam().json);
    LogCapture log(t.engine().log());
    EXPECT_EQ(t.engine().renderAssets().LoadMaterial("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().logPart)) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Material, MaterialErrors,
    ::testing::Values(BadMaterialCase{R"({ "color": "red" })", "/color"},
                      BadMaterialCase{R"({ "colour": "#ff0000" })", "/colour: unknown field"},
                      BadMaterialCase{R"({ "texture": "Textures/none" })", "texture not found"},
                      BadMaterialCase{R"({ "color": )", "invalid JSON"}));

TEST(Material, MissingOrRefusedNamesAreErrors) {
    RenderTestScene t;
    LogCapture log(t.engine().log());
    EXPECT_EQ(t.engine().renderAssets().LoadMaterial("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "material not found: \"Nothing\""));
    // This name is turned down for its form, with a message different from that of a name that is
    // merely not found.
    EXPECT_EQ(t.engine().renderAssets().LoadMaterial("../../etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resource name refused"));
    EXPECT_EQ(t.engine().renderAssets().LoadTexture("Textures/none"), nullptr);
    // The file exists this time, so the message must speak of reading it, not of finding it.
    t.WriteAsset("Textures/broken.png", "not a png");
    EXPECT_EQ(t.engine().renderAssets().LoadTexture("Textures/broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "texture \"Textures/broken\" cannot be read"));
}

}  // namespace
}  // namespace pb
