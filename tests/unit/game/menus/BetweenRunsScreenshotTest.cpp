#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "engine/render/ImageIO.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/UiLayout.h"
#include "game/menus/MenuEvent.h"
#include "game/services/ShareCtrl.h"
#include "unit/game/menus/BetweenRunsGame.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::BetweenRunsGame;

struct Shape {
    const char* name;
    int width, height;
    /// Also the moments in between (the gift mid-swing, the light bursting): slow to draw at 4K.
    bool animated;
};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }
constexpr Shape kShapes[] = {
    {"16x9_720p", 1280, 720, true},   {"4x3_720p", 960, 720, true},
    {"19.5x9_720p", 1560, 720, true}, {"21x9_720p", 1680, 720, true},
    {"16x9_4k", 3840, 2160, false},
};

/// Draws the next frame into the test output folder and reads it back.
RgbaImage Shot(BetweenRunsGame& g, const std::string& name) {
    fs::path path = test::OutputDir() / "between" / (name + ".png");
    fs::create_directories(path.parent_path());
    g.engine().screenCapture().CaptureScreenshot(path.string());
    g.Frames(1);
    auto image = LoadPng(path.string());
    EXPECT_TRUE(image) << path;
    return image ? *image : RgbaImage();
}

/// The colour drawn at a point of an object's rectangle, given as fractions of its size from
/// its top-left corner.
Color32 At(BetweenRunsGame& g, const RgbaImage& shot, const char* path, float fx = 0.5f,
           float fy = 0.5f) {
    GameObject* object = g.scene().Find(path);
    auto frame = object ? UiLayout::Resolve(*object) : std::nullopt;
    if (!frame || shot.empty()) {
        ADD_FAILURE() << "no " << path;
        return {};
    }
    UiRect r = UiLayout::ScreenBounds(*frame);
    return shot.At(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
}

bool Light(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

struct BetweenRunsLook : ::testing::TestWithParam<Shape> {};

/// The menus between runs over the course at one screen shape, kept for a look; their cards
/// (drawn large at 4K) show whole.
TEST_P(BetweenRunsLook, EveryPanelDrawsOverTheCourse) {
    const Shape& shape = GetParam();
    {
        BetweenRunsGame g(
            {.render = true, .width = shape.width, .height = shape.height, .frameSeconds = 0.1f});
        std::string s = shape.name;
        g.prefs().SetLvlBestScore(14);
        g.prefs().SetCoinsCount(1250);
        g.prefs().SetGameOversCount(9);
        g.ctrl().SetLevelScore(9);

        // Inside each card, left of everything on it: the card's own light face.
        g.menu().ChangeState(MenuStates::GameOver, true);
        if (shape.animated) g.Frames(3);  // the gift mid-swing
        RgbaImage over = Shot(g, "gameover_" + s);
        EXPECT_PRED1(Light, At(g, over, "Canvas/GameOver/Card", 0.1f)) << s;

        g.menu().ChangeState(MenuStates::Gift);
        Color32 box = At(g, Shot(g, "gift_" + s), "Canvas/Gift/Box", 0.3f, 0.7f);
        EXPECT_GT(box.r, box.g + 60) << s << ": the red box";
        if (shape.animated) {
            MenuEvent::OnGiftOpen.Raise();
            g.Frames(12);  // the light has burst out
            Shot(g, "gift_open_" + s);
        }

        g.menu().ChangeState(MenuStates::EarnCoins, 35);
        EXPECT_PRED1(Light, At(g, Shot(g, "earncoins_" + s), "Canvas/EarnCoins/Card", 0.1f)) << s;
        g.menu().ChangeState(MenuStates::Revive4Video);
        EXPECT_PRED1(Light, At(g, Shot(g, "revive_" + s), "Canvas/Revive/Card", 0.1f)) << s;
        g.menu().ChangeState(MenuStates::RateUs);
        EXPECT_PRED1(Light, At(g, Shot(g, "rateus_" + s), "Canvas/RateUs/Card", 0.1f)) << s;

        g.menu().ChangeState(MenuStates::GameOver);
        ShareCtrl& share = ShareCtrl::Of(g.scene());
        share.MakeScreenShot();
        g.Frames(1);
        share.ShareScreenshotWithText("I reached level 9", "https://example.com");
        RgbaImage notice = Shot(g, "share_notice_" + s);
        Color32 band = At(g, notice, "Canvas/ShareNotice/Panel", 0.02f);
        EXPECT_LT(band.r + band.g + band.b, 300) << s << ": the dark notice band";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BetweenRunsLook, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace pb
