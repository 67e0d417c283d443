#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/RenderDevice.h"

namespace pb {
namespace {

// Flat triangles of several colours and alphas, overlapping, over a coloured screen.
std::vector<SDL_Vertex> FlatTriangles() {
    std::vector<SDL_Vertex> v;
    const SDL_Color colors[] = {{255, 0, 0, 255},    {0, 255, 0, 128},  {0, 0, 255, 64},
                                {250, 200, 10, 200}, {17, 99, 201, 33}, {255, 255, 255, 255}};
    for (int i = 0; i < 6; ++i) {
        float x = 20.0f + 40.0f * static_cast<float>(i), y = 30.0f + 15.0f * static_cast<float>(i);
        v.push_back({{x, y}, colors[i], {0, 0}});
        v.push_back({{x + 120, y + 10}, colors[(i + 1) % 6], {1, 0}});
        v.push_back({{x + 30, y + 140}, colors[(i + 2) % 6], {0, 1}});
    }
    return v;
}

RgbaImage Draw(RenderDevice& device, SDL_Texture* texture) {
    device.Clear(0.2f, 0.3f, 0.4f);
    std::vector<SDL_Vertex> v = FlatTriangles();
    SDL_RenderGeometry(device.renderer(), texture, v.data(), static_cast<int>(v.size()), nullptr,
                       0);
    return device.ReadPixels();
}

TEST(FlatTexture, NoneOnTheSoftwareRenderer) {
    Log log;
    RenderDevice device(log, true, 64, 48, "flat");
    ASSERT_TRUE(device.software());
    EXPECT_EQ(device.flatTexture(), nullptr);
    // Nor is anything drawn to warm it up.
    RgbaImage before = Draw(device, nullptr);
    device.WarmUp();
    EXPECT_EQ(device.ReadPixels().pixels, before.pixels);
}

/// A window on SDL's OpenGL renderer, or the reason there is none.
class GpuWindow {
  public:
    GpuWindow() {
        if (!std::getenv("DISPLAY")) {
            skip_ =
                "no display (DISPLAY is unset): the GPU renderer needs a window; run under "
                "xvfb-run -a";
            return;
        }
        // The test environment picks SDL's dummy video driver for every other test.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_RENDER_DRIVER", "opengl", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            skip_ = std::string("no video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        try {
            device_.emplace(log_, false, 320, 240, "flat");
        } catch (const std::exception& e) {
            skip_ = std::string("no window on this display: ") + e.what();
        }
    }
    ~GpuWindow() {
        device_.reset();
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const std::string& skip() const { return skip_; }
    RenderDevice& device() { return *device_; }

  private:
    Log log_;
    bool video_ = false;
    std::optional<RenderDevice> device_;
    std::string skip_;
};

// In a window on SDL's OpenGL renderer (Mesa's llvmpipe under Xvfb: the test command runs these
// tests under xvfb-run when it is installed).
TEST(FlatTexture, OnTheGpuFlatTrianglesDrawAsWithoutIt) {
    GpuWindow window;
    if (!window.skip().empty()) GTEST_SKIP() << window.skip();
    RenderDevice& device = window.device();
    ASSERT_FALSE(device.software()) << "SDL fell back to the software renderer";
    SDL_Texture* flat = device.flatTexture();
    ASSERT_NE(flat, nullptr) << SDL_GetError();
    EXPECT_EQ(device.flatTexture(), flat) << "made once";
    RgbaImage plain = Draw(device, nullptr);
    RgbaImage through = Draw(device, flat);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(through.width, plain.width);
    ASSERT_EQ(through.height, plain.height);
    // Something was drawn: the screen is not all the clear colour.
    device.Clear(0.2f, 0.3f, 0.4f);
    EXPECT_NE(plain.pixels, device.ReadPixels().pixels);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i)
        differing += plain.pixels[i] != through.pixels[i];
    EXPECT_EQ(differing, 0u) << "bytes that differ, of " << plain.pixels.size();
}

TEST(FlatTexture, OnTheGpuTheWarmUpLeavesTheScreenAndLaterDrawsAsTheyWere) {
    GpuWindow window;
    if (!window.skip().empty()) GTEST_SKIP() << window.skip();
    RenderDevice& device = window.device();
    ASSERT_FALSE(device.software()) << "SDL fell back to the software renderer";
    RgbaImage drawn = Draw(device, nullptr);
    device.WarmUp();
    EXPECT_EQ(device.ReadPixels().pixels, drawn.pixels) << "the warm-up draw is seen";
    // Drawn after it, through the flat texture and without, the triangles look the same.
    EXPECT_EQ(Draw(device, nullptr).pixels, drawn.pixels);
    EXPECT_EQ(Draw(device, device.flatTexture()).pixels, drawn.pixels);
    device.WarmUp();  // once only: nothing more is drawn
    EXPECT_EQ(device.ReadPixels().pixels, drawn.pixels);
}

}  // namespace
}  // namespace pb
