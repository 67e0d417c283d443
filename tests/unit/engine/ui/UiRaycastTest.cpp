/*
 * Asks the UI system which element lies under a screen point and checks that it names the topmost
 * one. Each test builds its own headless scene, places elements on the canvas, then changes one
 * property at a time and casts again, so later expectations depend on the changes made above them.
 * The expected answer is the address of an Image component, or null where nothing is hit.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace pb {
namespace {

// Canvas 1920x1080 at scale 1; screen y is 1080 - canvas y.
Vec2 Screen(float canvasX, float canvasY) { return {canvasX, 1080 - canvasY}; }

TEST(UiRaycast, PicksTheLastDrawnTargetUnderThePoint) {
    test::UiTestScene t;
    // Anchors at opposite corners with no extra size stretch this over the whole canvas, so it
    // backs up the cast wherever nothing else is hit.
    auto& back = t.Add("Back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image& backImg = back.gameObject().AddComponent<Image>();
    auto& panel = t.Box("Panel", {0, 0}, {400, 400});
    Image& panelImg = panel.gameObject().AddComponent<Image>();
    auto& icon = t.Box("Icon", {0, 0}, {100, 100}, &panel.gameObject());
    Image& iconImg = icon.gameObject().AddComponent<Image>();
    // Drawn after the icon and also covering the centre, so the cast there must skip the text to
    // reach the icon.
    auto& label = t.Box("Label", {0, 0}, {300, 300}, &panel.gameObject());
    label.gameObject().AddComponent<Text>().SetText("not a target");

    const Vec2 centre = Screen(960, 540), inPanel = Screen(960 + 150, 540),
               outside = Screen(100, 100);
    EXPECT_EQ(t.ui().Raycast(centre), &iconImg)
        << "a child draws over its parent; text is no target";
    EXPECT_EQ(t.ui().Raycast(inPanel), &panelImg);
    EXPECT_EQ(t.ui().Raycast(outside), &backImg);

    iconImg.SetRaycastTarget(false);
    EXPECT_EQ(t.ui().Raycast(centre), &panelImg);
    // Deactivating the panel removes its whole subtree from the cast; disabling only its image,
    // further down, leaves the object active.
    panel.gameObject().SetActive(false);
    EXPECT_EQ(t.ui().Raycast(centre), &backImg);
    panel.gameObject().SetActive(true);
    panelImg.SetEnabled(false);
    EXPECT_EQ(t.ui().Raycast(centre), &backImg);

    // A later sibling is on top of an earlier one.
    auto& cover = t.Box("Cover", {0, 0}, {50, 50});
    Image& coverImg = cover.gameObject().AddComponent<Image>();
    EXPECT_EQ(t.ui().Raycast(centre), &coverImg);
    // Index 0 puts the cover before Back, which fills the canvas and so hides it.
    cover.transform().SetSiblingIndex(0);
    EXPECT_EQ(t.ui().Raycast(centre), &backImg);
    // Invisible images still catch presses, as hit areas do.
    backImg.SetColor(Color::Clear());
    EXPECT_EQ(t.ui().Raycast(centre), &backImg);
}

TEST(UiRaycast, FollowsScaleAndRotation) {
    test::UiTestScene t;
    auto& bar = t.Box("Bar", {0, 0}, {400, 40});
    Image& img = bar.gameObject().AddComponent<Image>();
    EXPECT_EQ(t.ui().Raycast(Screen(960 + 150, 540)), &img);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540 + 150)), nullptr);
    // The bar covers x 760..1160 and y 520..560; a quarter turn about its centre makes that x
    // 940..980 and y 340..740, which swaps the two answers.
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(t.ui().Raycast(Screen(960 + 150, 540)), nullptr);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540 + 150)), &img);
    bar.transform().SetLocalScale({0, 0, 1});
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), nullptr) << "a collapsed element covers nothing";
}

TEST(UiRaycast, MasksClipTheirDescendantsOnly) {
    test::UiTestScene t;
    auto& view = t.Box("Viewport", {0, 0}, {200, 200});
    view.gameObject().AddComponent<RectMask2D>();
    Image& viewImg = view.gameObject().AddComponent<Image>();
    // Spans canvas x 1010..1210; the viewport 860..1060.
    auto& item = t.Box("Item", {150, 0}, {200, 200}, &view.gameObject());
    Image& itemImg = item.gameObject().AddComponent<Image>();
    // Canvas x 1160 is inside the item but beyond the viewport's right edge at 1060, while 1050
    // below is inside both.
    EXPECT_EQ(t.ui().Raycast(Screen(960 + 200, 540)), nullptr) << "outside the viewport";
    EXPECT_EQ(t.ui().Raycast(Screen(960 + 90, 540)), &itemImg) << "the visible part";
    item.SetAnchoredPosition({0, 0});
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &itemImg);
    item.gameObject().SetActive(false);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &viewImg);
}

TEST(UiRaycast, HigherCanvasesAreTriedFirst) {
    test::UiTestScene t;
    auto& low = t.Box("Low", {0, 0}, {100, 100});
    Image& lowImg = low.gameObject().AddComponent<Image>();
    // A second root object with its own canvas, created after the fixture's, so it wins while the
    // sorting orders are equal.
    GameObject& popup = t.scene->CreateObject("Popup");
    Canvas& popupCanvas = popup.AddComponent<Canvas>();
    auto& high = t.Box("High", {0, 0}, {100, 100}, &popup);
    Image& highImg = high.gameObject().AddComponent<Image>();
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &highImg) << "same order: the later canvas";
    popupCanvas.SetSortingOrder(-1);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &lowImg);
    popupCanvas.SetSortingOrder(1);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &highImg);
    popupCanvas.SetEnabled(false);
    EXPECT_EQ(t.ui().Raycast(Screen(960, 540)), &lowImg);
}

}  // namespace
}  // namespace pb
