#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ScreenCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

struct Shape {
    const char* name;
    int width, height;
};
// 16:9, 4:3, 19.5:9 and 21:9 at 720 pixels high, 16:9 at 4K (text rasterised large), and
// phones held upright.
constexpr Shape kShapes[] = {{"16x9", 1280, 720},  {"4x3", 960, 720},       {"19.5x9", 1560, 720},
                             {"21x9", 1680, 720},  {"16x9-4k", 3840, 2160}, {"9x19.5", 1080, 2340},
                             {"9x16", 1080, 1920}, {"9x16-720", 720, 1280}};

/// The between-runs panels as their states show them (every optional button shown too).
struct Panel {
    const char* name;
    std::vector<const char*> show;
};
const Panel kPanels[] = {
    {"GameOver",
     {"Canvas/GameOver", "Canvas/GameOver/Card/BtnGift", "Canvas/GameOver/Card/BtnRewVideo",
      "Canvas/GameOver/BtnResetAchievs", "Canvas/GameOver/Buttons/BtnThemes/SignNewTheme"}},
    {"Gift", {"Canvas/Gift", "Canvas/Gift/Circle"}},
    {"EarnCoins", {"Canvas/EarnCoins"}},
    {"Revive", {"Canvas/Revive"}},
    {"RateUs", {"Canvas/RateUs"}},
};

void Descendants(GameObject& node, std::vector<GameObject*>& out) {
    out.push_back(&node);
    for (int i = 0; i < node.transform().childCount(); ++i)
        Descendants(node.transform().GetChild(i).gameObject(), out);
}

/// Every drawn element of every panel lies on the screen at every shape, and every button can
/// be pressed at its centre (nothing covers it). The screens are kept for a look.
TEST(BetweenRunsPanels, FitTheScreenAndKeepEveryButtonPressableAtEveryShape) {
    for (const Shape& shape : kShapes) {
        MenuFixture f(0.1f, shape.width, shape.height);
        f.Build();
        UiSystem& ui = f.scene->Service<UiSystem>();
        for (const Panel& panel : kPanels) {
            std::vector<GameObject*> shown;
            f.scene->Find("Canvas/Fade")->SetActive(true);
            for (const char* path : panel.show) {
                GameObject* o = f.scene->Find(path);
                ASSERT_NE(o, nullptr) << path;
                o->SetActive(true);
                shown.push_back(o);
            }
            std::string shot = (test::OutputDir() /
                                ("between-" + std::string(panel.name) + "-" + shape.name + ".png"))
                                   .string();
            f.eng->screenCapture().CaptureScreenshot(shot);
            f.Frame();

            std::vector<GameObject*> nodes;
            Descendants(*shown.front(), nodes);
            for (GameObject* node : nodes) {
                if (!node->activeInHierarchy() || !node->GetComponent<Graphic>()) continue;
                auto frame = UiLayout::Resolve(*node);
                ASSERT_TRUE(frame) << node->Path();
                UiRect r = UiLayout::ScreenBounds(*frame);
                // The light behind the gift may spill over; everything else stays on screen.
                if (node->name() != "Circle") {
                    EXPECT_GE(r.x, -0.5f) << node->Path() << " at " << shape.name;
                    EXPECT_GE(r.y, -0.5f) << node->Path() << " at " << shape.name;
                    EXPECT_LE(r.x + r.width, shape.width + 0.5f)
                        << node->Path() << " at " << shape.name;
                    EXPECT_LE(r.y + r.height, shape.height + 0.5f)
                        << node->Path() << " at " << shape.name;
                }
                if (Button* button = node->GetComponent<Button>()) {
                    Graphic* hit = ui.Raycast(r.center());
                    EXPECT_EQ(UiSystem::ButtonOf(hit), button)
                        << node->Path() << " covered at " << shape.name;
                }
            }
            for (GameObject* o : shown) o->SetActive(false);
            f.scene->Find("Canvas/Fade")->SetActive(false);
        }
    }
}

}  // namespace
}  // namespace pb
