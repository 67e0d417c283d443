/*
 * Checks how anchors, pivots, sizes and the canvas scale turn into rectangles, against values
 * worked out by hand. Two systems meet here: canvas units with y up, and screen pixels with y
 * down, which is why expected screen positions subtract from the height. The layout tests place
 * elements on a test canvas and read rectangles back straight after a change, with no frame run in
 * between.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/UiLayout.h"

namespace pb {
namespace {

void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// An element without a frame is recorded as a failure and gives an empty rectangle, so the caller
// never reads an empty optional.
UiRect ScreenRectOf(const RectTransform& rt) {
    auto frame = UiLayout::Resolve(rt.gameObject());
    EXPECT_TRUE(frame.has_value());
    return frame ? UiLayout::ScreenBounds(*frame) : UiRect{};
}

struct ScaleCase {
    float width, height, match, scale;
};

TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
    // For 1024x768 the ratios are 1024 / 1920 = 0.5333 and 768 / 1080 = 0.7111. Halfway in log
    // space is their geometric mean, 0.6158, not the plain average of 0.6222.
    const ScaleCase cases[] = {
        {1920, 1080, 0, 1},
        {1920, 1080, 1, 1},
        {1280, 720, 0.5f, 0.666667f},
        {1024, 768, 0, 0.533333f},
        {1024, 768, 1, 0.711111f},
        {1024, 768, 0.5f, 0.615840f},
        {2340, 1080, 0, 1.21875f},
        {2340, 1080, 1, 1},
        {2340, 1080, 0.5f, 1.103970f},
        {1080, 2340, 0.5f, 1.103970f},
        {1080, 2340, 0, 0.5625f},
        {1080, 2340, 0.25f, 0.788025f},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactor({c.width, c.height}, {1920, 1080}, c.match), c.scale, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

// A minimum width only ever lowers the scale, and only where the blend would leave fewer canvas
// units across than it asks for: landscape screens keep their scale, upright ones hold it.
TEST(UiLayout, AMinimumWidthKeepsALandscapeLayoutWholeUpright) {
    struct Case {
        float width, height, scale;
    };
    // On 1080x2340 matching the height would give 2340 / 1080 = 2.17 and leave about 498 units
    // across, so the scale drops to 1080 / 1440 = 0.75.
    const Case cases[] = {
        {1920, 1080, 1},        // match height: 1920 units across
        {960, 720, 0.666667f},  // 4:3, 1440 across: exactly the minimum
        {2520, 1080, 1},        // 21:9
        {1080, 2340, 0.75f},    // upright: 1440 across, 3120 high
        {720, 1280, 0.5f},
    };
    for (const Case& c : cases) {
        test::UiTestScene t;
        t.canvas->SetMatch(1);
        t.canvas->SetMinWidth(1440);
        t.ui().SetScreenSize({c.width, c.height});
        EXPECT_NEAR(t.canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        EXPECT_GE(t.canvas->rect().width, 1440 - 1e-2f);
        EXPECT_NEAR(UiLayout::CanvasFrame(*t.canvas, {c.width, c.height}).rect.width,
                    t.canvas->rect().width, 1e-2f);
    }
}

// One HUD laid out on three screen shapes: the corner, stretched and bottom-centred elements
// keep their margins in canvas units, scaled by the canvas.
struct ShapeCase {
    const char* name;
    float width, height, scale;
};

TEST(UiLayout, AnchorsKeepTheirPlacesAcrossScreenShapes) {
    // The scales are those of the match 0.5 rows in the table above.
    const ShapeCase shapes[] = {
        {"16:9", 1920, 1080, 1},
        {"4:3", 1024, 768, 0.615840f},
        {"19.5:9", 2340, 1080, 1.103970f},
    };
    for (const ShapeCase& c : shapes) {
        test::UiTestScene t;
        t.ui().SetScreenSize({c.width, c.height});
        float s = c.scale;
        ASSERT_NEAR(t.canvas->scaleFactor(), s, 1e-4f) << c.name;
        ExpectRect(t.canvas->rect(), {0, 0, c.width / s, c.height / s}, c.name);

        // Anchor and pivot are both the top right corner, so the right edge sits 20 units in and
        // the left edge 20 + 200 = 220.
        auto& corner = t.Add("Corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
        // Between stretched anchors sizeDelta is added to the span: -100 around a centred pivot
        // leaves 50 units on each side. LeftBar does the same vertically, where -200 leaves 100
        // above and below.
        auto& panel = t.Add("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
        auto& bottom = t.Add("Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 80});
        auto& left = t.Add("LeftBar", {0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {60, -200});

        // Screen pixels, y down.
        ExpectRect(ScreenRectOf(corner), {c.width - 220 * s, 20 * s, 200 * s, 100 * s}, c.name);
        ExpectRect(ScreenRectOf(panel), {50 * s, 50 * s, c.width - 100 * s, c.height - 100 * s},
                   c.name);
        // The bar starts 40 units up and is 80 high, so its top is 120 above the lower edge.
        ExpectRect(ScreenRectOf(bottom),
                   {c.width / 2 - 150 * s, c.height - 120 * s, 300 * s, 80 * s}, c.name);
        ExpectRect(ScreenRectOf(left), {10 * s, 100 * s, 60 * s, c.height - 200 * s}, c.name);
        // The element's own rectangle is in canvas units around its pivot.
        ExpectRect(corner.rect(), {-200, -100, 200, 100}, c.name);
        ExpectRect(panel.rect(),
                   {-(c.width / s - 100) / 2, -(c.height / s - 100) / 2, c.width / s - 100,
                    c.height / s - 100},
                   c.name);
    }
}

TEST(UiLayout, TheCanvasFollowsTheDrawableSizeOfTheEngine) {
    test::UiTestScene t(1024, 768);
    auto& corner = t.Add("Corner", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    // The size comes from the engine, not from SetScreenSize: 100 units are 61.58 pixels, which
    // puts the top at 706.42.
    EXPECT_NEAR(ScreenRectOf(corner).y, 768 - 100 * 0.615840f, 0.01f);
}

TEST(UiLayout, ChildrenComposeParentOffsetScaleAndRotation) {
    test::UiTestScene t;
    auto& parent = t.Box("Parent", {100, 0}, {400, 200});
    auto& child = t.Add("Child", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, &parent.gameObject());
    // Parent: centre at canvas (1060, 540); bottom left (860, 440); child at canvas (870, 450).
    ExpectRect(ScreenRectOf(child), {870, 1080 - 500, 50, 50}, "plain");

    // The Transform adds to the layout: offset, then scale around the pivot.
    parent.transform().SetLocalPosition({0, 100, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    // Child's bottom left is (-190, -90) from the parent's pivot at canvas (1060, 640).
    ExpectRect(ScreenRectOf(child), {1060 - 380, 1080 - (640 - 180 + 100), 100, 100}, "scaled");

    // The scale goes back to 1 but the offset of 100 stays, so the pivot is still at canvas (1060,
    // 640).
    parent.transform().SetLocalScale({1, 1, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    // Turned a quarter anticlockwise: (-190, -90) from the pivot goes to (90, -190).
    UiRect r = ScreenRectOf(child);
    // After the turn the child's width points up and its height points left. From (90, -190) it
    // reaches 50 left and 50 up: left edge 1100, top at canvas 500, screen y 580.
    EXPECT_NEAR(r.x, 1060 + 90 - 50, 0.01f);
    EXPECT_NEAR(r.y, 1080 - (640 - 190 + 50), 0.01f);
    EXPECT_NEAR(r.width, 50, 0.01f);
}

TEST(UiLayout, SizeWithCurrentAnchorsAbsorbsTheAnchorSpan) {
    test::UiTestScene t;
    auto& parent = t.Box("Parent", {0, 0}, {400, 200});
    auto& child = t.Add("Half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, &parent.gameObject());
    EXPECT_NEAR(child.rect().width, 200, 1e-3f);
    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    // The anchors already give half of 400, so a width of 300 needs only 100 more.
    EXPECT_NEAR(child.sizeDelta().x, 100, 1e-3f);
    EXPECT_NEAR(child.rect().width, 300, 1e-3f);
    child.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 50);
    EXPECT_NEAR(child.rect().height, 50, 1e-3f);
}

TEST(UiLayout, HiddenElementsKeepTheirRectanglesButLooseOnesHaveNone) {
    test::UiTestScene t;
    auto& panel = t.Add("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    auto& item =
        t.Add("Item", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &panel.gameObject());
    panel.gameObject().SetActive(false);
    t.canvasObject->SetActive(false);
    // The panel is 1920 - 20 = 1900 wide and the item takes half of it, 950, although both the
    // panel and the canvas object are inactive.
    EXPECT_NEAR(item.rect().width, 950, 1e-3f) << "a shop laid out before it is shown";
    // A disabled canvas, unlike an inactive object, ends the layout: there is no frame, and rect()
    // falls back to zero width.
    t.canvas->SetEnabled(false);
    EXPECT_FALSE(UiLayout::Resolve(item.gameObject()));
    EXPECT_EQ(item.rect().width, 0);
    GameObject& loose = t.scene->CreateObject("Loose");
    EXPECT_FALSE(UiLayout::Resolve(loose));
}

}  // namespace
}  // namespace pb
