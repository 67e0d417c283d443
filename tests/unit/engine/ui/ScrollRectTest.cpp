/*
 * Scrolls a view with simulated pointer input and checks where its content goes, how fast it
 * glides and whether the button on it is clicked. Input calls set the pointer's state, and the
 * Frame after them lets the UI act on it. One pixel equals one canvas unit here, so drags and
 * content positions compare directly. With 4000 units of content in an 800 unit view, the
 * content's x runs from 0 at the start to 800 - 4000 = -3200 at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiHandlerRegistry.h"

namespace pb {
namespace {

// A theme-shop-like view: an 800x300 viewport at the screen centre (x 560..1360 on screen)
// over 4000 units of content that starts at its left edge, with a button on the content.
class ScrollRectTest : public ::testing::Test {
  protected:
    ScrollRectTest() {
        auto& view = t.Box("Shop", {0, 0}, {800, 300});
        view.gameObject().AddComponent<Image>().SetColor({0.2f, 0.2f, 0.2f, 1});
        view.gameObject().AddComponent<RectMask2D>();
        // Anchored and pivoted at the left middle, so its anchored x is 0 at the start and grows
        // negative as the view scrolls right.
        content = &t.Add("Content", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {4000, 300},
                         &view.gameObject());
        auto& item = t.Add("Item", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {300, 0}, {200, 200},
                           &content->gameObject());
        item.gameObject().AddComponent<Image>();
        item.gameObject().AddComponent<Button>().SetOnClick({"Shop.Item"});
        // The button finds this handler by name, so the string must match the one given to
        // SetOnClick.
        t.scene->Service<UiHandlerRegistry>().Register("Shop.Item", [this] { ++clicks; });
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
    }
    Input& input() { return t.eng->input(); }
    void Frame() { t.eng->RunFrame(*t.scene, nullptr); }
    // Drags from `from` by `dx` pixels in steps of `step` per frame.
    void DragBy(Vec2 from, float dx, float step) {
        // The pointer stays down when this returns, so a test can go on dragging or must release
        // it itself.
        input().Press(from);
        Frame();
        // Whole steps only, but positions are fractions of dx, so the last move lands exactly on
        // the full distance. A dx shorter than one step would give no moves at all.
        int n = static_cast<int>(std::fabs(dx / step));
        for (int i = 1; i <= n; ++i) {
            input().MoveTo({from.x + dx * i / n, from.y});
            Frame();
        }
    }
    float X() const { return content->anchoredPosition().x; }

    test::UiTestScene t;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentWithThePointer) {
    DragBy({1200, 540}, -200, 20);
    EXPECT_NEAR(X(), -200, 1e-3f);
    EXPECT_TRUE(scroll->dragging());
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << "horizontal only";
    // Another 100 pixels to the left of x 1000, where the drag ended. The change in y must have no
    // effect.
    input().MoveTo({900, 400});
    Frame();
    EXPECT_NEAR(X(), -300, 1e-3f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ScrollRectTest, AfterReleaseTheContentGlidesAndSlowsDown) {
    DragBy({1300, 540}, -600, 50);  // 3000 units a second
    input().Release();
    Frame();
    float v0 = scroll->velocity().x;
    EXPECT_LT(v0, -1500) << "the drag's speed carries on";
    float last = X();
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_LE(X(), last) << "keeps moving the same way";
        last = X();
    }
    // One second later the speed is the deceleration rate's share of what it was.
    EXPECT_NEAR(scroll->velocity().x / v0, 0.135f, 0.01f);
    // The limit ends the test even if the content never rests. Decay alone would not reach exactly
    // 0 in 600 frames, so this also asks for a cut-off at low speed.
    for (int i = 0; i < 600 && scroll->velocity().x != 0; ++i) Frame();
    EXPECT_EQ(scroll->velocity().x, 0) << "it comes to rest";
    float rest = X();
    Frame();
    EXPECT_EQ(X(), rest);
    // A speed of 3000 that keeps 0.135 of itself each second covers about 1500 units in all, so
    // from -600 the glide ends near -2100.
    EXPECT_GT(rest, -3200) << "still inside the content's end";
}

TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtRelease) {
    scroll->SetInertia(false);
    DragBy({1300, 540}, -600, 50);
    input().Release();
    Frame();
    // Read one frame after the release, so the comparison covers only movement from then on.
    float x = X();
    Frame();
    EXPECT_EQ(X(), x);
}

TEST_F(ScrollRectTest, PullingPastTheEndResistsAndSpringsBack) {
    // The content already stands at its left end, so a pull to the right goes straight past it.
    DragBy({700, 540}, 400, 40);
    EXPECT_GT(X(), 0);
    EXPECT_LT(X(), 400) << "elastic: less than the pointer moved";
    input().Release();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(X(), 0, 0.5f);

    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    input().Release();
    Frame();
    DragBy({700, 540}, 400, 40);
    EXPECT_NEAR(X(), 0, 1e-3f);
    input().Release();
    Frame();
    // Asks for more than the 3200 units there are, so the clamp must stop it.
    DragBy({1300, 540}, -5000, 250);
    EXPECT_NEAR(X(), -3200, 1e-3f) << "the right end meets the viewport's";
}

TEST_F(ScrollRectTest, ATapOnAnItemClicksButADragDoesNot) {
    // The item sits at screen x 860..1060.
    input().Press({960, 540});
    // Press and release both come before a frame is run, and the click must still be seen.
    input().Release({960, 540});
    Frame();
    EXPECT_EQ(clicks, 1);
    DragBy({960, 540}, -150, 30);
    input().Release();
    Frame();
    EXPECT_EQ(clicks, 1) << "the drag took the press";
    // The tolerance is wide because the content may already glide in the frame after the release.
    EXPECT_NEAR(X(), -150, 20);
    // A press stops the glide; moving less than the threshold is still a tap.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_NE(scroll->velocity().x, 0);
    // The item has moved with the content, so its place on screen is worked out anew.
    GameObject& item = *t.scene->Find("Canvas/Shop/Content/Item");
    Vec2 centre = UiLayout::ScreenBounds(*UiLayout::Resolve(item)).center();
    input().Press(centre);
    Frame();
    EXPECT_EQ(scroll->velocity().x, 0);
    input().MoveTo(centre + Vec2{5, 0});
    Frame();
    input().Release();
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollRectTest, CopiesScrollTheirOwnContent) {
    // The copy's content reference must point to the copy's own child. If it still pointed to the
    // original's, dragging the copy would scroll the wrong view.
    GameObject& copy = t.scene->Instantiate(scroll->gameObject(), &t.canvasObject->transform());
    auto* copied = copy.GetComponent<ScrollRect>();
    ASSERT_TRUE(copied);
    ASSERT_TRUE(copied->content());
    EXPECT_NE(copied->content(), content);
    EXPECT_EQ(&copied->content()->gameObject(), &copy.transform().Find("Content")->gameObject());
    // The copy lies over the original and is drawn later, so it takes the drag.
    DragBy({1200, 540}, -100, 20);
    EXPECT_NEAR(copied->content()->anchoredPosition().x, -100, 1e-3f);
    EXPECT_EQ(X(), 0);
}

}  // namespace
}  // namespace pb
