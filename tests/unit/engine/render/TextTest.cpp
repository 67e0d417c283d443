/*
 * Checks text in two layers: TextRenderer turns a string into a cached texture, and TextMesh
 * places and tints that texture in the world. The caching tests take rasterizeCount() as a
 * baseline and compare later counts with it, since a cache hit leaves the count alone and a miss
 * raises it. Whether a test keeps or drops the returned TextImage matters: a held texture stays
 * cached even past the cache's bounds, while a dropped one may be evicted. The drawing tests scan
 * whole images because glyph shapes depend on the font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRenderer.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using test::RenderTestScene;

TEST(TextRenderer, SameTextIsRasterisedOnceAndChangesMakeNewImages) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    int start = text.rasterizeCount();
    TextImage a = text.Get("42", 32);
    ASSERT_TRUE(a.texture);
    EXPECT_GT(a.width, 0);
    EXPECT_GT(a.height, 0);
    TextImage again = text.Get("42", 32);
    EXPECT_EQ(again.texture.get(), a.texture.get());
    EXPECT_EQ(text.rasterizeCount(), start + 1);

    // Text, pixel size, outline and alignment each make a separate cache entry. The requests from
    // here to the Left one add four images to the first, hence start + 5.
    EXPECT_NE(text.Get("43", 32).texture.get(), a.texture.get());
    EXPECT_EQ(text.rasterizeCount(), start + 2);
    TextImage bigger = text.Get("42", 64);
    EXPECT_GT(bigger.height, a.height);
    TextImage outlined = text.Get("42", 32, 2);
    // An outline of 2 adds two pixels on each side, so 4 to both width and height.
    EXPECT_EQ(outlined.width, a.width + 4);
    EXPECT_EQ(outlined.height, a.height + 4);
    text.Get("42", 32, 0, TextAlign::Left);
    EXPECT_EQ(text.rasterizeCount(), start + 5);
    // Going back to earlier requests must find them still cached, not just the latest one.
    text.Get("43", 32);
    text.Get("42", 64);
    EXPECT_EQ(text.rasterizeCount(), start + 5);
}

TEST(TextRenderer, ImagesAreWhiteGlyphsOnTransparency) {
    RenderTestScene t;
    TextImage img = t.engine().textRenderer().Get("W", 40);
    ASSERT_TRUE(img.texture);
    std::optional<RgbaImage> read = img.texture->ReadPixels();
    ASSERT_TRUE(read);
    const RgbaImage& px = *read;
    int opaque = 0, clear = 0;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            Color32 c = px.At(x, y);
            // Glyph edges are partly transparent, so just the fully opaque pixels are tested for
            // white. White is what lets a tint multiply into exactly the wanted colour later.
            if (c.a == 255) {
                ++opaque;
                EXPECT_EQ(c.r, 255);
                EXPECT_EQ(c.g, 255);
            }
            if (c.a == 0) ++clear;
        }
    }
    // Without these two minimums an empty or completely filled image would pass the loop above.
    EXPECT_GT(opaque, 20);
    EXPECT_GT(clear, 20);
}

TEST(TextRenderer, NewLinesMakeTallerImages) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    TextImage one = text.Get("Touch", 24);
    TextImage two = text.Get("Touch\nand hold", 24);
    // The second line must add a full line height; one pixel of slack is allowed.
    EXPECT_GE(two.height, one.height + text.LineHeight(24) - 1);
}

TEST(TextRenderer, EmptyAndOutOfRangeRequestsGiveNothing) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    LogCapture log(t.engine().log());
    int start = text.rasterizeCount();
    EXPECT_FALSE(text.Get("", 32).texture);
    EXPECT_FALSE(text.Get("x", 0).texture);
    // One past the largest size, the first value that must be refused.
    EXPECT_FALSE(text.Get("x", TextRenderer::kMaxPixelSize + 1).texture);
    EXPECT_FALSE(text.Get("x", 20, -1).texture);
    EXPECT_EQ(text.rasterizeCount(), start);
    // Four requests are refused but three errors are expected, so one of the refusals has to stay
    // silent.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(TextRenderer, AMissingFontIsReportedOnceAndDrawsNothing) {
    Log log;
    log.SetStderr(false);
    LogCapture capture(log);
    // Built without a scene so that the font path can be chosen; the constructor must accept a bad
    // path and leave the failure to be logged.
    TextRenderer text(log, "/nonexistent/font.ttf");
    EXPECT_FALSE(text.Get("1", 32).texture);
    EXPECT_FALSE(text.Get("2", 32).texture);
    EXPECT_EQ(text.LineHeight(32), 0);
    // Two texts and a line height all need the font, yet the failure is logged a single time. A
    // label drawn every frame would otherwise flood the log.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

TEST(TextRenderer, TheFontFileIsReadOnceForEverySize) {
    test::TempDir dir;
    std::filesystem::path font = dir.path() / "font.ttf";
    // A private copy, because the test deletes the file halfway through.
    std::filesystem::copy_file(PARBOUNCE_FONT_PATH, font);
    Log log;
    log.SetStderr(false);
    LogCapture capture(log);
    TextRenderer text(log, font.string());
    TextImage small = text.Get("1", 20);
    ASSERT_TRUE(small.texture);
    // Later sizes open from the bytes already read, not from the file.
    std::filesystem::remove(font);
    TextImage big = text.Get("1", 60);
    ASSERT_TRUE(big.texture);
    EXPECT_GT(big.height, small.height);
    // 90 is a third size, first asked for after the file is gone, so line heights must also work
    // from the bytes in memory.
    EXPECT_GT(text.LineHeight(90), big.height / 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(TextRenderer, TheCacheStaysBoundedAndKeepsImagesInUse) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    TextImage held = text.Get("held", 12);
    // The results are dropped at once, so these entries can be evicted, while `held` keeps a
    // reference to its texture. The 50 extra texts force evictions after `held` has become the
    // oldest entry.
    for (std::size_t i = 0; i < TextRenderer::kCacheLimit + 50; ++i)
        text.Get(std::to_string(i), 12);
    EXPECT_LE(text.cacheSize(), TextRenderer::kCacheLimit);
    int before = text.rasterizeCount();
    // The same texture and an unchanged count together show that the entry survived and was not
    // made anew.
    EXPECT_EQ(text.Get("held", 12).texture.get(), held.texture.get());
    EXPECT_EQ(text.rasterizeCount(), before);
}

TEST(TextRenderer, TheCacheIsBoundedByBytesSoLargeTextsDoNotPileUp) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    // Large texts, each changing (a clock at a big size): few entries, many bytes.
    std::size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        text.Get("clock " + std::to_string(i) + " seconds left", 192);
        // Sampled after each request, so a bound broken for a moment in the middle of the run is
        // noticed too.
        most = std::max(most, text.cacheBytes());
    }
    EXPECT_LE(most, TextRenderer::kCacheBytes);
    // Shows that the texts were heavy enough to come near the bound; fewer than 40 entries at the
    // end then means that some were evicted for their bytes.
    EXPECT_GT(most, TextRenderer::kCacheBytes / 2);
    EXPECT_LT(text.cacheSize(), 40u);
}

TEST(TextRenderer, TextsOnScreenBeyondTheByteBoundAreKeptAndNotRasterisedAgain) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    // A screen full of large texts, together heavier than the bound, all held by their drawers.
    std::vector<TextImage> shown;
    std::size_t weight = 0;
    for (int i = 0; weight <= 2 * TextRenderer::kCacheBytes; ++i) {
        shown.push_back(text.Get("row " + std::to_string(i), 96));
        ASSERT_TRUE(shown.back().texture);
        // Counts 8 bytes a pixel and stops above twice the bound, so the images exceed the bound
        // even at 4 bytes a pixel, plain RGBA.
        weight += 8u * static_cast<std::size_t>(shown.back().width * shown.back().height);
    }
    EXPECT_GT(text.cacheBytes(), TextRenderer::kCacheBytes);
    // The next frames draw the same texts: every one comes from the cache.
    const int before = text.rasterizeCount();
    for (int frame = 0; frame < 3; ++frame)
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(text.Get("row " + std::to_string(i), 96).texture.get(),
                      shown[i].texture.get());
    EXPECT_EQ(text.rasterizeCount(), before);
    // Once they are gone from the screen, the next new text brings the cache back under it.
    shown.clear();
    text.Get("after", 96);
    EXPECT_LE(text.cacheBytes(), TextRenderer::kCacheBytes);
}

TEST(TextMesh, UnchangedTextIsNotRasterisedAgainFrameAfterFrame) {
    RenderTestScene t;
    TextRenderer& text = t.engine().textRenderer();
    GameObject& coin = t.scene().CreateObject("CoinText");
    TextMesh& mesh = coin.AddComponent<TextMesh>();
    mesh.SetText("7");
    mesh.SetFontSize(48);
    mesh.SetCharacterSize(1);
    mesh.SetColor({1, 1, 0, 1});
    // The baseline is read after the setters, so the one new image counted below has to come from
    // drawing.
    int start = text.rasterizeCount();
    for (int i = 0; i < 5; ++i) t.Render();
    EXPECT_EQ(text.rasterizeCount(), start + 1);
    mesh.SetText("7");  // the same text again
    t.Render();
    EXPECT_EQ(text.rasterizeCount(), start + 1);
    mesh.SetText("12");
    t.Render();
    t.Render();
    EXPECT_EQ(text.rasterizeCount(), start + 2);
    // A copy shares the rasterised text.
    t.scene().Instantiate(coin);
    t.Render();
    EXPECT_EQ(text.rasterizeCount(), start + 2);
}

TEST(TextMesh, DrawsTintedAtItsAnchorInWorldUnits) {
    RenderTestScene t;
    GameObject& o = t.scene().CreateObject("Label");
    TextMesh& mesh = o.AddComponent<TextMesh>();
    mesh.SetText("MMMM");
    mesh.SetFontSize(40);
    mesh.SetCharacterSize(0.5f);  // 40 px → 2 world units high
    mesh.SetColor({0, 0, 1, 1});
    mesh.SetAnchor(TextAnchor::LowerLeft);
    Vec2 size = mesh.LocalSize(t.engine().textRenderer());
    TextImage img = t.engine().textRenderer().Get("MMMM", 40);
    // 2 units over 40 pixels is 0.05 units a pixel. The size follows the real image, whose height
    // need not equal the font size.
    EXPECT_NEAR(size.x, img.width * 0.05f, 1e-4f);
    EXPECT_NEAR(size.y, img.height * 0.05f, 1e-4f);

    RgbaImage px = t.Render();
    // Everything drawn lies up and right of the object's position (screen 160, 90).
    int blue = 0, misplaced = 0;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            Color32 c = px.At(x, y);
            // On the black background a blue tint leaves red and green at 0, and b above 128 keeps
            // pixels more than about half covered, ignoring faint glyph edges.
            if (c.b > 128 && c.r == 0 && c.g == 0) {
                ++blue;
                // Screen y grows downwards, so "up" means a smaller y; row 90 itself is allowed.
                if (x < 160 || y > 90) ++misplaced;
            }
        }
    }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(misplaced, 0);

    // The opposite corner: the text now hangs left of and below the same position, so both
    // comparisons turn round.
    mesh.SetAnchor(TextAnchor::UpperRight);
    px = t.Render();
    blue = misplaced = 0;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            Color32 c = px.At(x, y);
            if (c.b > 128 && c.r == 0 && c.g == 0) {
                ++blue;
                if (x >= 160 || y < 90) ++misplaced;
            }
        }
    }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(misplaced, 0);
}

TEST(TextMesh, AnchorNamesAndPivots) {
    struct Case {
        const char* name;
        Vec2 pivot;
    };
    // A pivot is a fraction of the text's size measured from its lower left, so "Upper" gives y =
    // 1 and "Right" gives x = 1.
    const Case cases[] = {{"UpperLeft", {0, 1}},      {"UpperCenter", {0.5f, 1}},
                          {"MiddleRight", {1, 0.5f}}, {"MiddleCenter", {0.5f, 0.5f}},
                          {"LowerLeft", {0, 0}},      {"LowerRight", {1, 0}}};
    for (const Case& c : cases) {
        TextAnchor a;
        // ASSERT rather than EXPECT, since `a` has no value to read if parsing fails.
        ASSERT_TRUE(ParseTextAnchor(c.name, a)) << c.name;
        EXPECT_EQ(AnchorPivot(a), c.pivot) << c.name;
    }
    TextAnchor a;
    // Names are case-sensitive: "MiddleCenter" is accepted above, its lower-case form is not.
    EXPECT_FALSE(ParseTextAnchor("middlecenter", a));
}

}  // namespace
}  // namespace pb
