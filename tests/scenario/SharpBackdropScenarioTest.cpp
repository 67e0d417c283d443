// The backdrop at the largest shipped screens, in every theme: the first frame shows the theme's
// picture stretched over the view; from the next frame on, the layers drawn at the screen's
// pixels replace it. Both screens look alike (the same colours in the same places) while the
// drawn one has the hard edges the stretched one blurs. Screenshots go to the test output
// folder (sharp-backdrops/): <theme>-<size>-picture.png and <theme>-<size>-drawn.png.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/VectorBackdrop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/PrefsCenter.h"
#include "game/themes/ThemesController.h"
#include "game/wiring/CompositionRoot.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

std::string ToLower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct ThemeScreen {
    const char* theme;
    int width, height;
};

bool Differ(Color32 a, Color32 b, int by) {
    return std::abs(a.r - b.r) > by || std::abs(a.g - b.g) > by || std::abs(a.b - b.b) > by;
}

/// Neighbouring pixels (across and down) of `image` whose colours jump by more than 24 in a
/// channel, counted only where `image` and `other` differ: the two screens differ only in how
/// the backdrop is drawn, so the course and the HUD (the same in both) are left out.
long long HardSteps(const RgbaImage& image, const RgbaImage& other) {
    long long steps = 0;
    for (int y = 0; y + 1 < image.height; ++y)
        for (int x = 0; x + 1 < image.width; ++x) {
            if (!Differ(image.At(x, y), other.At(x, y), 8)) continue;
            const Color32 c = image.At(x, y);
            steps += Differ(c, image.At(x + 1, y), 24) + Differ(c, image.At(x, y + 1), 24);
        }
    return steps;
}

class SharpBackdrop : public ::testing::TestWithParam<ThemeScreen> {
  protected:
    EngineOptions Options() {
        EngineOptions o;
        o.headless = true;
        o.width = GetParam().width;
        o.height = GetParam().height;
        o.seed = 5;
        o.dataDir = data.str();
        return o;
    }
    fs::path ShotPath(const char* what) {
        const fs::path path =
            test::OutputDir() / "sharp-backdrops" /
            (std::string(GetParam().theme) + "-" + std::to_string(GetParam().width) + "x" +
             std::to_string(GetParam().height) + "-" + what + ".png");
        fs::create_directories(path.parent_path());
        return path;
    }
    test::TempDir data;
};

TEST_P(SharpBackdrop, TheLayersDrawnAtTheScreensPixelsReplaceTheStretchedPicture) {
    {
        Engine engine(Options());
        PrefsCenter prefs(engine.store());
        prefs.SetIsTutorialPassed(true);
        prefs.SetCurrentTheme(GetParam().theme);
    }
    GameSession game(Options());
    GameObject* background = game.scene().FindDeep("Background");
    ASSERT_NE(background, nullptr);
    auto* backdrop = background->GetComponent<VectorBackdrop>();
    ASSERT_NE(backdrop, nullptr);
    auto* picture = background->GetComponent<MeshRenderer>();
    ASSERT_NE(picture, nullptr);

    const fs::path stretched = ShotPath("picture"), drawn = ShotPath("drawn");
    game.engine().screenCapture().CaptureScreenshot(stretched.string());
    ASSERT_TRUE(game.RunFrame());
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_TRUE(picture->enabled());
    ASSERT_TRUE(game.RunFrame());
    ASSERT_NE(backdrop->drawing(), nullptr);
    EXPECT_EQ(backdrop->drawing()->width(), GetParam().width);
    EXPECT_EQ(backdrop->drawing()->height(), GetParam().height);
    EXPECT_EQ(backdrop->drawing()->name(),
              "Textures/bg_" + std::string(GetParam().theme) + ".layers");
    EXPECT_FALSE(picture->enabled());
    game.engine().screenCapture().CaptureScreenshot(drawn.string());
    ASSERT_TRUE(game.RunFrame());

    const auto before = LoadPng(stretched.string());
    const auto after = LoadPng(drawn.string());
    ASSERT_TRUE(before && after);
    double total = 0;
    for (int y = 0; y < after->height; ++y)
        for (int x = 0; x < after->width; ++x) {
            const Color32 a = before->At(x, y), b = after->At(x, y);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    const double mean = total / (3.0 * after->width * after->height);
    // Alike: a blurred edge against a sharp one differs only near the edges.
    EXPECT_LT(mean, 2.5) << GetParam().theme;
    // Sharper: where the backdrop's edges are, the drawing steps in one pixel where the
    // stretched picture ramps over several.
    const long long blurred = HardSteps(*before, *after), sharp = HardSteps(*after, *before);
    EXPECT_GT(sharp, 2 * blurred) << "stretched " << blurred << ", drawn " << sharp;
    RecordProperty("drawMs", std::to_string(backdrop->lastDrawingMilliseconds()));

    // Another theme: its picture shows at once, then its layers are drawn.
    const std::string other = GetParam().theme == std::string("winter") ? "Desert" : "Winter";
    game.root().bindings().themesController.Get().SetTheme(other);
    ASSERT_TRUE(game.RunFrame());
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_TRUE(picture->enabled());
    ASSERT_TRUE(game.RunFrame());
    ASSERT_NE(backdrop->drawing(), nullptr);
    EXPECT_EQ(backdrop->drawing()->name(), "Textures/bg_" + ToLower(other) + ".layers");
    EXPECT_EQ(backdrop->drawingsShown(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, SharpBackdrop,
    ::testing::Values(ThemeScreen{"normal", 2340, 1080}, ThemeScreen{"desert", 2340, 1080},
                      ThemeScreen{"winter", 2340, 1080}, ThemeScreen{"space", 2340, 1080},
                      ThemeScreen{"maya", 2340, 1080}, ThemeScreen{"harbor", 2340, 1080},
                      ThemeScreen{"normal", 3840, 2160}, ThemeScreen{"space", 3840, 2160}),
    [](const auto& info) {
        return std::string(info.param.theme) + "_" + std::to_string(info.param.width);
    });

}  // namespace
}  // namespace pb
