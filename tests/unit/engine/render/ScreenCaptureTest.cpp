/*
 * Checks screenshots from request to result. A capture asked for by name is only queued until
 * RunFrame ends the frame, so the tests request first, run a frame and then look at the file, the
 * log and the pending state. Reading the screen into a texture needs no such frame, only something
 * already drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"

namespace pb {
namespace {

using test::RenderTestScene;

TEST(ScreenCapture, ARelativeNameIsWrittenToTheDataFolderAtTheEndOfTheFrame) {
    RenderTestScene t(400, 240);
    t.AddQuad("Q", {0, 0, 0}, 2, std::make_shared<Material>("Red", Color{1, 0, 0, 1}));
    ScreenCapture& capture = t.engine().screenCapture();
    std::filesystem::path expected =
        std::filesystem::path(t.engine().app().persistentDataPath()) / "screenshot2.png";
    capture.CaptureScreenshot("screenshot2.png");
    EXPECT_EQ(capture.ResolvePath("screenshot2.png"), expected.string());
    // The request alone must not create the file; the frame below does.
    EXPECT_FALSE(std::filesystem::exists(expected));  // not before the frame has ended

    ASSERT_TRUE(t.engine().RunFrame(t.scene(), nullptr));
    EXPECT_FALSE(capture.hasPending());
    auto img = LoadPng(expected.string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 400);
    EXPECT_EQ(img->height, 240);
    // 240 pixels over 10 world units make 24 pixels a unit, so the quad of side 2 covers 48 x 48
    // pixels around (200, 120), while (5, 5) shows the background.
    EXPECT_EQ(img->At(200, 120), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img->At(5, 5), (Color32{0, 0, 0, 255}));

    // A second capture replaces the first file.
    t.camera().SetBackgroundColor({0, 1, 0, 1});
    capture.CaptureScreenshot("screenshot2.png");
    t.engine().RunFrame(t.scene(), nullptr);
    EXPECT_EQ(LoadPng(expected.string())->At(5, 5), (Color32{0, 255, 0, 255}));
}

TEST(ScreenCapture, TheScreenReadsIntoATextureThatEncodesAsPng) {
    RenderTestScene t(64, 32);
    t.camera().SetBackgroundColor({0, 0, 1, 1});
    // The world has to be drawn first, since the readback takes what is on the screen. With no
    // quad in the scene, each pixel is the blue background.
    t.Render();
    std::shared_ptr<Texture> tex = t.engine().screenCapture().ReadScreenToTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 64);
    EXPECT_EQ(tex->height(), 32);
    auto bytes = tex->EncodeToPNG();
    ASSERT_TRUE(bytes);
    auto decoded = DecodePng(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->At(10, 10), (Color32{0, 0, 255, 255}));
}

TEST(ScreenCapture, AnUnwritablePathIsLoggedAndTheFrameGoesOn) {
    RenderTestScene t;
    LogCapture log(t.engine().log());
    // The data folder is fresh, so this subfolder doesn't exist and the write fails. The empty
    // name below is refused with a different message, and neither request may stay pending.
    t.engine().screenCapture().CaptureScreenshot("missing-folder/shot.png");
    t.engine().screenCapture().CaptureScreenshot("");
    EXPECT_TRUE(t.engine().RunFrame(t.scene(), nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write the screenshot"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot refused: no file name"));
    EXPECT_FALSE(t.engine().screenCapture().hasPending());
}

TEST(ScreenCapture, WithRenderingOffCapturesAreDroppedWithAnError) {
    test::TempDir data;
    // Built by hand because RenderTestScene offers no way to set noRender before its engine is
    // made.
    EngineOptions o = test::HeadlessOptions(data, 64, 64);
    o.noRender = true;
    Engine engine(o);
    Scene scene(engine);
    LogCapture log(engine.log());
    engine.screenCapture().CaptureScreenshot("x.png");
    engine.RunFrame(scene, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not taken: rendering is off"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "x.png"));
}

}  // namespace
}  // namespace pb
