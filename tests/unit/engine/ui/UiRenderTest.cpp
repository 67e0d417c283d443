/*
 * Draws UI elements in a headless engine and checks the colours of single pixels in the finished
 * frame. The fixture fixes the scale at half a pixel per canvas unit, so an element's size in
 * pixels is half its size in the test. Each test sets up components, draws, samples points inside
 * and outside the expected shape, then changes a property and draws again, because a change shows
 * only in the next frame. The text tests also read the text renderer's running count to see when
 * glyphs are rasterised anew.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace pb {

// Google Test finds this by argument-dependent lookup when it prints a failed value, so it stands
// in pb itself and not in the unnamed namespace below. The casts to int print channels as numbers,
// not characters.
inline void PrintTo(Color32 c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Each of red, green and blue must be within the tolerance on its own; alpha is not compared. With
// the default 8, a green of 121 passes for 128 and 119 does not.
bool Near(Color32 a, Color32 b, int tol = 8) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol;
}
// EXPECT_PRED2 passes exactly two values and a default argument is lost when a function is passed
// along, so this fixes the tolerance.
bool Same(Color32 a, Color32 b) { return Near(a, b); }

// A 640x360 screen with a 1280x720 reference: half a canvas unit per pixel.
class UiRenderTest : public ::testing::Test {
  protected:
    UiRenderTest() : t(640, 360) { t.canvas->SetReferenceResolution({1280, 720}); }
    // Runs one whole frame before reading back, so input and property changes made since the last
    // call are taken in first.
    RgbaImage Draw() {
        t.eng->RunFrame(*t.scene, nullptr);
        return t.eng->render().ReadPixels();
    }
    test::UiTestScene t;
};

// Image rows count downwards, so y 140 is near the top of the clock and 225 near its bottom. A
// half fill from the top, clockwise, covers everything right of the centre at x 320.
TEST_F(UiRenderTest, HalfFilledClockShowsTheRightHalf) {
    auto& clock = t.Box("Clock", {0, 0}, {200, 200});
    Image& img = clock.gameObject().AddComponent<Image>();
    img.SetColor({1, 0, 0, 1});
    img.SetFillMethod(FillMethod::Radial360);
    img.SetFillOrigin(FillOrigin::Top);
    img.SetFillAmount(0.5f);
    // On screen the clock spans x 270..370, y 130..230.
    RgbaImage shot = Draw();
    EXPECT_PRED2(Same, shot.At(330, 180), kRed);
    EXPECT_PRED2(Same, shot.At(330, 140), kRed);
    EXPECT_PRED2(Same, shot.At(330, 225), kRed);
    EXPECT_PRED2(Same, shot.At(310, 180), kBlack);
    EXPECT_PRED2(Same, shot.At(275, 140), kBlack);
    EXPECT_PRED2(Same, shot.At(380, 180), kBlack) << "outside the image";

    // A quarter is 90 degrees from the top: clockwise it fills the upper right, and reversed the
    // upper left.
    img.SetFillAmount(0.25f);
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(330, 150), kRed) << "upper right quarter";
    EXPECT_PRED2(Same, shot.At(330, 210), kBlack);
    img.SetFillClockwise(false);
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(310, 150), kRed) << "upper left quarter";
    EXPECT_PRED2(Same, shot.At(330, 150), kBlack);
}

TEST_F(UiRenderTest, SpritesShowUprightAndKeepTheirAspect) {
    RgbaImage pic(16, 16);
    pic.FillRect(0, 0, 8, 8, kRed);    // top left
    pic.FillRect(8, 0, 8, 8, kGreen);  // top right
    pic.FillRect(0, 8, 8, 8, kBlue);   // bottom left
    pic.FillRect(8, 8, 8, 8, kWhite);  // bottom right
    auto texture = std::make_shared<Texture>(pic);
    // Each texel is stretched over about six pixels; point filtering keeps the four colours from
    // blending where they meet.
    texture->SetFilterMode(FilterMode::Point);
    auto& box = t.Box("Pic", {0, 0}, {200, 200});
    Image& img = box.gameObject().AddComponent<Image>();
    img.SetSprite(Sprite::FromTexture(texture));
    RgbaImage shot = Draw();
    EXPECT_PRED2(Same, shot.At(290, 150), kRed);
    EXPECT_PRED2(Same, shot.At(350, 150), kGreen);
    EXPECT_PRED2(Same, shot.At(290, 210), kBlue);
    EXPECT_PRED2(Same, shot.At(350, 210), kWhite);

    // A wide sprite in a square keeps its shape, centred by the pivot.
    RgbaImage wide(4, 2, kGreen);
    // The 4x2 picture fits the 200 unit square as 200x100 units, which is 100x50 pixels: y
    // 155..205 on screen. Rows 140 and 220 are therefore empty, while x 275 is still covered.
    img.SetSprite(Sprite::FromTexture(std::make_shared<Texture>(wide)));
    img.SetPreserveAspect(true);
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(320, 180), kGreen);
    EXPECT_PRED2(Same, shot.At(320, 140), kBlack);
    EXPECT_PRED2(Same, shot.At(320, 220), kBlack);
    EXPECT_PRED2(Same, shot.At(275, 180), kGreen);
}

TEST_F(UiRenderTest, RawImageShowsItsUvRect) {
    RgbaImage pic(16, 8);
    pic.FillRect(0, 0, 8, 8, kRed);
    pic.FillRect(8, 0, 8, 8, kBlue);
    auto texture = std::make_shared<Texture>(pic);
    texture->SetFilterMode(FilterMode::Point);
    auto& box = t.Box("Poster", {0, 0}, {200, 100});
    RawImage& raw = box.gameObject().AddComponent<RawImage>();
    raw.SetTexture(texture);
    RgbaImage shot = Draw();
    EXPECT_PRED2(Same, shot.At(300, 180), kRed);
    EXPECT_PRED2(Same, shot.At(340, 180), kBlue);
    // The rectangle holds x, y, width and height as fractions of the texture. This one picks the
    // right half, so the pixel that was red turns blue.
    raw.SetUvRect({0.5f, 0, 0.5f, 1});
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(300, 180), kBlue);
}

TEST_F(UiRenderTest, MasksClipAndTheTintAndAlphaApply) {
    auto& view = t.Box("View", {0, 0}, {100, 100});
    view.gameObject().AddComponent<RectMask2D>();
    // The child spans pixels 220..420 but its masking parent only 295..345, so x 400 is inside the
    // child and still stays black.
    auto& wide = t.Box("Wide", {0, 0}, {400, 100}, &view.gameObject());
    Image& img = wide.gameObject().AddComponent<Image>();
    img.SetColor({0, 1, 0, 1});
    RgbaImage shot = Draw();
    EXPECT_PRED2(Same, shot.At(320, 180), kGreen);
    EXPECT_PRED2(Same, shot.At(400, 180), kBlack) << "clipped";
    // Half of green over the black background gives 0.5 * 255, about 128.
    img.SetColor({0, 1, 0, 0.5f});
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(320, 180), (Color32{0, 128, 0, 255}));
}

TEST_F(UiRenderTest, APressedButtonShrinksAndTints) {
    auto& rt = t.Box("Btn", {0, 0}, {200, 100});
    Image& img = rt.gameObject().AddComponent<Image>();
    img.SetColor({1, 1, 1, 1});
    Button& button = rt.gameObject().AddComponent<Button>();
    button.SetPressedColor({1, 0, 0, 1});
    // Spans x 270..370; pressed (0.92) it spans 274..366.
    RgbaImage shot = Draw();
    EXPECT_PRED2(Same, shot.At(369, 180), kWhite);
    // The press is given in screen pixels, here the button's centre. A frame must run before the
    // button's state is asked for.
    t.eng->input().Press({320, 180});
    shot = Draw();
    EXPECT_TRUE(button.isPressed());
    EXPECT_PRED2(Same, shot.At(369, 180), kBlack);
    EXPECT_PRED2(Same, shot.At(320, 180), kRed);
    // One frame after the release is enough to restore both size and colour, since x 369 must be
    // white again at once.
    t.eng->input().Release({320, 180});
    shot = Draw();
    EXPECT_PRED2(Same, shot.At(369, 180), kWhite);
}

TEST_F(UiRenderTest, TextIsRasterisedOnlyWhenItChanges) {
    auto& box = t.Box("Label", {0, 0}, {600, 200});
    Text& text = box.gameObject().AddComponent<Text>();
    text.SetText("88");
    text.SetFontSize(120);
    text.SetColor({1, 1, 0, 1});
    TextRenderer& raster = t.eng->textRenderer();
    RgbaImage shot = Draw();
    // Taken after the first frame as the baseline for the later checks.
    int count = raster.rasterizeCount();
    EXPECT_GE(count, 1);
    int yellow = 0;
    // The loops cover just the label's box, 300x100 pixels round the centre. The wide tolerance
    // also counts pixels that are slightly off pure yellow.
    for (int y = 130; y < 230; ++y)
        for (int x = 170; x < 470; ++x) yellow += Near(shot.At(x, y), {255, 255, 0, 255}, 40);
    EXPECT_GT(yellow, 300) << "glyphs drawn in the text colour";
    EXPECT_PRED2(Same, shot.At(20, 20), kBlack);

    for (int i = 0; i < 5; ++i) Draw();
    box.transform().SetLocalScale({1.5f, 1.5f, 1});  // a tween scales the raster
    // Scale and colour are applied when the raster is drawn, so neither may raise the count; only
    // the new string below does, by exactly one.
    text.SetColor({1, 0, 0, 1});
    Draw();
    EXPECT_EQ(raster.rasterizeCount(), count);
    text.SetText("89");
    Draw();
    EXPECT_EQ(raster.rasterizeCount(), count + 1);
}

TEST_F(UiRenderTest, TextOutlineSurroundsTheGlyphs) {
    auto& box = t.Box("Label", {0, 0}, {600, 200});
    Text& text = box.gameObject().AddComponent<Text>();
    text.SetText("I");
    text.SetFontSize(160);
    text.SetColor({1, 1, 1, 1});
    text.SetOutline({true, {0, 0, 1, 1}, 6});
    RgbaImage shot = Draw();
    // Along the middle row: black, then the blue outline, then the white stem.
    int firstBlue = -1, firstWhite = -1;
    for (int x = 200; x < 440; ++x) {
        Color32 c = shot.At(x, 180);
        // Both searches keep the first match from the left, so the gap between them is the width
        // of the left outline.
        if (firstBlue < 0 && Near(c, kBlue, 60)) firstBlue = x;
        if (firstWhite < 0 && Near(c, kWhite, 60)) firstWhite = x;
    }
    // Stops the test when a colour was not found, as -1 would make the distance below meaningless.
    ASSERT_GE(firstBlue, 0);
    ASSERT_GE(firstWhite, 0);
    EXPECT_LT(firstBlue, firstWhite);
    EXPECT_NEAR(firstWhite - firstBlue, 3, 1.5) << "6 canvas units at half a pixel each";
}

/// A text too long for its box: `wrap` breaks it between words, `bestFit` shrinks it until it
/// fits; without either it is drawn as it is, past the box; each fit is made once.
TEST_F(UiRenderTest, WrapAndBestFitKeepALongTextInsideItsBox) {
    const std::string words = "a long message from the web that does not fit on one line";
    // The last three fields are expected results; a false one demands that the text does overflow
    // or stay unbroken, not merely that it may.
    struct Case {
        bool wrap, bestFit;
        bool fitsWidth, fitsHeight, broken;
    };
    const Case cases[] = {
        {false, false, false, true, false},
        {true, false, true, false, true},  // broken into lines, taller than the box
        {false, true, true, true, false},  // one line, small
        {true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wrap) + std::to_string(c.bestFit));
        auto& box = t.Box("Label", {0, 0}, {500, 120});
        Text& text = box.gameObject().AddComponent<Text>();
        text.SetText(words);
        text.SetFontSize(48);
        text.SetWrap(c.wrap);
        text.SetBestFit(c.bestFit);
        text.SetMinFontSize(8);
        Draw();
        Vec2 drawn = text.drawnSize();
        EXPECT_EQ(drawn.x <= 500, c.fitsWidth) << drawn.x;
        // The height may exceed the box by a quarter, up to 150, which leaves room for the single
        // line at the full font size.
        EXPECT_EQ(drawn.y <= 120 * 1.25f, c.fitsHeight) << drawn.y;
        EXPECT_EQ(text.drawnText().find('\n') != std::string::npos, c.broken);
        // Line breaks made by wrapping go into the drawn text only.
        EXPECT_EQ(text.text(), words) << "the text itself is kept";
        int count = t.eng->textRenderer().rasterizeCount();
        Draw();
        EXPECT_EQ(t.eng->textRenderer().rasterizeCount(), count) << "an unchanged text fits once";
        // The next case puts a new label in the same place, so this one is destroyed and a frame
        // drawn without it first.
        t.scene->Destroy(box.gameObject());
        Draw();
    }
}

}  // namespace
}  // namespace pb
