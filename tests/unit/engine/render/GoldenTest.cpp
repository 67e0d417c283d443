// Renders the fixture scene tests/fixtures/golden/world.json headless (software renderer) and
// compares the captured frame with the committed tests/fixtures/golden/world.png.
//
// The scene file is the place to add more kinds of drawing (the UI canvas's images and texts
// belong there too); after a deliberate change of the picture, rewrite the committed image with
//   PARBOUNCE_UPDATE_GOLDEN=1 ./test_engine_render --gtest_filter='Golden.*'
// and look at it before committing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "RenderTestScene.h"
#include "engine/render/ScreenCapture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/PrefabLoader.h"

namespace pb {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// The fixture's textures, made here so that no binary asset needs a generator of its own.
void WriteFixtureAssets(const test::RenderTestScene& t) {
    RgbaImage checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.Set(
                x, y,
                ((x / 8 + y / 8) % 2) ? Color32{90, 170, 60, 255} : Color32{230, 230, 200, 255});
    checker.FillRect(0, 0, 64, 4, {200, 40, 40, 255});  // top rows mark the texture's top
    t.WriteTexture("Textures/checker.png", checker);

    RgbaImage disc(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            float dx = x + 0.5f - 24, dy = y + 0.5f - 24;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d > 22) continue;
            bool marker = x < 24 && y < 24 && d < 14 && d > 8;  // shows flips and rotation
            disc.Set(x, y, marker ? Color32{40, 40, 160, 255} : Color32{255, 255, 255, 255});
        }
    }
    t.WriteTexture("Textures/disc.png", disc);
    t.WriteAsset("Materials/Checker.json",
                 R"({ "color": "#ffffff", "texture": "Textures/checker" })");
    t.WriteAsset("Materials/Plain.json", R"({ "color": "#ffffff" })");
}

RgbaImage RenderFixture() {
    test::RenderTestScene t(kWidth, kHeight);
    WriteFixtureAssets(t);
    t.scene().DestroyImmediate(t.camera().gameObject());  // the file brings its own camera
    std::filesystem::path file = test::FixturesDir() / "golden" / "world.json";
    auto text = Resources::ReadFile(file.string());
    if (!text) ADD_FAILURE() << "cannot read " << file;
    PrefabLoader(t.engine(), t.engine().registry())
        .LoadScene(text.value_or("{}"), file.string(), t.scene());
    std::string shot = (t.assets().path() / "frame.png").string();
    t.engine().screenCapture().CaptureScreenshot(shot);
    t.engine().RunFrame(t.scene(), nullptr);
    auto image = LoadPng(shot);
    if (!image) ADD_FAILURE() << "the frame was not captured";
    return image.value_or(RgbaImage());
}

TEST(Golden, FixtureSceneMatchesTheCommittedImage) {
    RgbaImage actual = RenderFixture();
    ASSERT_EQ(actual.width, kWidth);
    ASSERT_EQ(actual.height, kHeight);
    std::filesystem::path goldenPath = test::FixturesDir() / "golden" / "world.png";
    if (std::getenv("PARBOUNCE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(SavePng(actual, goldenPath.string()));
        GTEST_SKIP() << "wrote " << goldenPath;
    }
    auto golden = LoadPng(goldenPath.string());
    ASSERT_TRUE(golden) << "missing " << goldenPath;
    ASSERT_EQ(golden->width, actual.width);
    ASSERT_EQ(golden->height, actual.height);

    // Small rasteriser or font differences are tolerated; a moved, missing or recoloured
    // object is not (any one of them changes far more than this many pixels).
    constexpr int kChannelTolerance = 24;
    const int allowedPixels = kWidth * kHeight / 1000;  // 0.1 %
    RgbaImage diff(kWidth, kHeight, {0, 0, 0, 255});
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Color32 a = actual.At(x, y), g = golden->At(x, y);
            int d = std::max({std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
            if (d > kChannelTolerance) {
                ++differing;
                diff.Set(x, y, {255, static_cast<std::uint8_t>(255 - d), 0, 255});
            }
        }
    }
    if (differing > allowedPixels) {
        std::filesystem::path out = test::OutputDir();
        SavePng(actual, (out / "golden-world-actual.png").string());
        SavePng(diff, (out / "golden-world-diff.png").string());
        ADD_FAILURE() << differing << " pixels differ (at most " << allowedPixels
                      << " allowed); see golden-world-actual.png and golden-world-diff.png in "
                      << out;
    }
}

}  // namespace
}  // namespace pb
