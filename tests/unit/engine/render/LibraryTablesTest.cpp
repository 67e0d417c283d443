/*
 * Checks the tables that bind SDL2_ttf and SDL2_image functions at run time, and what text drawing
 * does when its table is unusable. The failing cases construct tables of their own from chosen
 * library names; the working cases use the shared tables behind Get(), which Preload can start
 * loading on worker threads. Errors reported by TextRenderer go to a Log, where a LogCapture
 * counts them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/WorkerPool.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TtfLibrary.h"

namespace pb {
namespace {

/// What a library table reports for names that are not installed and for a library that lacks
/// the first function the table binds.
template <typename Table>
void ExpectFailuresNamed(const std::string& label, const std::string& firstFunction) {
    Table absent({"libparbounce-absent.so.0", "libparbounce-absent.so"});
    EXPECT_FALSE(absent.ok());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever follows the first name is left open.
    EXPECT_EQ(absent.error().rfind(label + " cannot be loaded: libparbounce-absent.so.0", 0), 0u)
        << absent.error();

    // This library can be opened but lacks the functions, which separates a failed lookup from a
    // failed load.
    Table lacking({PARBOUNCE_TEST_PLUGIN});
    EXPECT_FALSE(lacking.ok());
    EXPECT_EQ(lacking.error(), label + " has no " + firstFunction);
}

TEST(LibraryTables, AMissingLibraryOrFunctionIsNamed) {
    // The function names follow the order in which each table binds. Binding another function
    // first changes the message, and these arguments with it.
    ExpectFailuresNamed<TtfLibrary>("SDL2_ttf", "TTF_Init");
    ExpectFailuresNamed<ImageLibrary>("SDL2_image", "IMG_Load");
}

TEST(LibraryTables, TheInstalledLibrariesHaveEveryFunction) {
    const TtfLibrary& ttf = TtfLibrary::Get();
    ASSERT_TRUE(ttf.ok()) << ttf.error();
    // The pointers are listed one by one, so a function added to a table is not covered until it
    // is added here as well.
    for (bool bound :
         {ttf.Init != nullptr, ttf.Quit != nullptr, ttf.OpenFont != nullptr,
          ttf.OpenFontRW != nullptr, ttf.CloseFont != nullptr, ttf.FontLineSkip != nullptr,
          ttf.SizeUTF8 != nullptr, ttf.SetFontOutline != nullptr,
          ttf.SetFontWrappedAlign != nullptr, ttf.RenderUTF8_Blended_Wrapped != nullptr})
        EXPECT_TRUE(bound);
    const ImageLibrary& images = ImageLibrary::Get();
    ASSERT_TRUE(images.ok()) << images.error();
    for (bool bound : {images.Load != nullptr, images.Load_RW != nullptr, images.SavePNG != nullptr,
                       images.SavePNG_RW != nullptr})
        EXPECT_TRUE(bound);
    // The same table every time, from any thread.
    EXPECT_EQ(&TtfLibrary::Get(), &ttf);
    EXPECT_EQ(&ImageLibrary::Get(), &images);
}

TEST(LibraryTables, PreloadedLibrariesServeTheFirstUsers) {
    {
        // The pool is destroyed at the end of this block, so what it loaded must outlast it: the
        // text below is drawn afterwards.
        WorkerPool workers(2);
        ImageLibrary::Preload(workers);
        TtfLibrary::Preload(workers);
        // A PNG round trip and a text, while the workers may still be loading.
        RgbaImage image(3, 2, {10, 20, 30, 255});
        // This pixel differs from the others in all four channels, so a lost alpha or a shifted
        // pixel would show.
        image.Set(2, 1, {200, 100, 50, 128});
        std::string error;
        std::optional<std::vector<std::uint8_t>> png = EncodePng(image, &error);
        ASSERT_TRUE(png) << error;
        std::optional<RgbaImage> back = DecodePng(*png, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->pixels, image.pixels);
    }
    Log log;
    log.SetStderr(false);
    LogCapture capture(log);
    TextRenderer text(log, PARBOUNCE_FONT_PATH);
    TextImage image = text.Get("Par 3", 32);
    EXPECT_TRUE(image.texture);
    EXPECT_GT(image.width, image.height);
    EXPECT_GT(text.LineHeight(32), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(TextRenderer, AFontLibraryThatCannotBeUsedIsReportedOnceAndDrawsNothing) {
    struct Case {
        const char* what;
        // An initializer_list does not own its elements. They last as long as the cases array
        // because its entries are initialised directly from braces.
        std::initializer_list<const char*> names;
        const char* reported;
    };
    const Case cases[] = {
        {"not installed",
         {"libparbounce-absent.so.0"},
         "cannot draw text: SDL2_ttf cannot be loaded: libparbounce-absent.so.0"},
        {"lacking a function",
         {PARBOUNCE_TEST_PLUGIN},
         "cannot draw text: SDL2_ttf has no TTF_Init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TtfLibrary library(c.names);
        Log log;
        log.SetStderr(false);
        LogCapture capture(log);
        {
            // The library is declared before the renderer and so outlives it. The inner block ends
            // the renderer before the count, which then includes anything it logs while being
            // destroyed.
            TextRenderer text(log, PARBOUNCE_FONT_PATH, &library);
            EXPECT_FALSE(text.Get("Hole in one", 32).texture);
            EXPECT_EQ(text.Get("Par", 24).width, 0);
            EXPECT_EQ(text.LineHeight(32), 0);
            EXPECT_EQ(text.LineWidth("Par", 32), 0);
        }
        // Four requests over two font sizes have failed by now, yet one error is expected: the
        // report is per renderer, not per call or per size.
        ASSERT_EQ(capture.Count(LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.reported));
    }
}

}  // namespace
}  // namespace pb
