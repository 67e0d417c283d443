// Steady UI frames must not touch the heap: layout is recomputed on the stack, geometry goes
// through the painter's kept buffers, and text asks the rasteriser only when it changes.

#define PB_COUNTING_NEW_DEFINITIONS
#include <gtest/gtest.h>

#include <algorithm>

#include "MallocCounter.h"
#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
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

// The pop-up after a hole on the software renderer: a text with a shadow and an outline that
// zooms to more than twice its size while it fades. Counted at the allocator (SDL's included):
// once its first frames have made the resampled copies, every later size and fade reuses them.
TEST(UiAllocation, AZoomingFadingTextAllocatesNothingAfterItsFirstFrames) {
    test::UiTestScene t(1280, 720);
    ASSERT_TRUE(t.eng->render().software());
    auto& rt = t.Box("Praise", {0, 100}, {900, 200});
    Text& text = rt.gameObject().AddComponent<Text>();
    text.SetText("Hole in one!");
    text.SetFontSize(72);
    text.SetOutline({true, Color{0.1f, 0.2f, 0.35f, 1}, 4});
    text.SetShadow({true, Color{0.05f, 0.1f, 0.15f, 0.5f}, 3});
    // 1 to 1.2 and back to 0.9, then up to 2.2 fading out, as the game's pop-up does.
    auto scaleAt = [](int i) {
        if (i < 18) return 1 + 0.2f * static_cast<float>(i) / 18;
        if (i < 36) return 1.2f - 0.3f * static_cast<float>(i - 18) / 18;
        return 0.9f + 1.3f * static_cast<float>(std::min(i - 36, 24)) / 24;
    };
    auto frame = [&](int i) {
        float s = scaleAt(i);
        rt.transform().SetLocalScale({s, s, 1});
        float alpha = i < 50 ? 1 : std::max(0.05f, 1 - static_cast<float>(i - 50) / 12);
        text.SetColor({1, 1, 1, alpha});
        t.eng->RunFrame(*t.scene, nullptr);
    };
    for (int i = 0; i < 3; ++i) frame(i);
    const long long before = alloc::ThreadCount();
    for (int i = 3; i < 62; ++i) frame(i);
    EXPECT_EQ(alloc::ThreadCount() - before, 0) << "zoom and fade";
    EXPECT_GT(text.drawnSize().x, 0);
}

}  // namespace
}  // namespace pb
