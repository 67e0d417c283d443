// Steady UI frames must not touch the heap: layout is recomputed on the stack, geometry goes
// through the painter's kept buffers, and text asks the rasteriser only when it changes.

#define PB_COUNTING_NEW_DEFINITIONS
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "support/CountingNew.h"

namespace pb {
namespace {

TEST(UiAllocation, SteadyFramesWithAPressedButtonAGlidingShopAndATickingClockAllocateNothing) {
    test::UiTestScene t;
    // HUD: a clock whose fill runs down, a level number, a close button.
    auto& clock = t.Add("Clock", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {150, 150});
    Image& fill = clock.gameObject().AddComponent<Image>();
    fill.SetSprite(
        Sprite::FromTexture(std::make_shared<Texture>(RgbaImage(32, 32, {255, 255, 255, 255}))));
    fill.SetFillMethod(FillMethod::Radial360);
    auto& level = t.Add("Level", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 100});
    Text& levelText = level.gameObject().AddComponent<Text>();
    levelText.SetText("12");
    levelText.SetOutline({true, Color::Black(), 3});
    auto& close = t.Box("Close", {0, 0}, {200, 100});
    close.gameObject().AddComponent<Image>();
    close.gameObject().AddComponent<Button>().SetOnClick({"Test.Close"});
    t.scene->Service<UiHandlerRegistry>().Register("Test.Close", [] {});
    // A shop gliding after a flick.
    auto& view = t.Box("Shop", {0, -300}, {800, 300});
    view.gameObject().AddComponent<RectMask2D>();
    auto& content = t.Add("Content", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {100000, 300},
                          &view.gameObject());
    content.gameObject().AddComponent<Image>();
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.SetContent(&content);
    scroll.SetDecelerationRate(0.9f);
    scroll.SetVelocity({-2000, 0});

    Input& input = t.eng->input();
    input.Press({960, 540});  // held on the close button throughout
    auto frame = [&](int i) {
        fill.SetFillAmount(1 - i * 0.005f);
        level.transform().SetLocalScale({1 + i * 0.01f, 1 + i * 0.01f, 1});
        input.MoveTo({960 + static_cast<float>(i % 2), 540});
        t.eng->RunFrame(*t.scene, nullptr);
    };
    for (int i = 0; i < 10; ++i) frame(i);
    long long before = test::AllocationCount();
    for (int i = 10; i < 70; ++i) frame(i);
    EXPECT_EQ(test::AllocationCount() - before, 0);
    EXPECT_TRUE(t.scene->Find("Canvas/Close")->GetComponent<Button>()->isPressed());
    EXPECT_LT(content.anchoredPosition().x, -1000) << "the shop glided meanwhile";
    EXPECT_GT(t.ui().lastDrawCalls(), 4);
}

}  // namespace
}  // namespace pb
