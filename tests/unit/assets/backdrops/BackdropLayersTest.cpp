// Every theme's backdrop as layers keeps the look of its picture: drawn four times as large
// and scaled back down, it matches the shipped PNG closely. The large drawings are kept in
// the test output folder (backdrops/) to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/ImageIO.h"
#include "engine/render/vector/VectorPictureFile.h"
#include "engine/render/vector/VectorRaster.h"
#include "engine/resources/Resources.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

const fs::path kTextures = fs::path(PARBOUNCE_DEFAULT_ASSETS) / "Resources" / "Textures";

/// Each 4 x 4 block of `big` averaged into one pixel.
RgbaImage Quarter(const RgbaImage& big) {
    RgbaImage small(big.width / 4, big.height / 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            int sum[4] = {};
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const Color32 c = big.At(4 * x + dx, 4 * y + dy);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                }
            auto avg = [](int s) { return static_cast<std::uint8_t>((s + 8) / 16); };
            small.Set(x, y, {avg(sum[0]), avg(sum[1]), avg(sum[2]), avg(sum[3])});
        }
    return small;
}

class BackdropLayers : public ::testing::TestWithParam<const char*> {};

TEST_P(BackdropLayers, DrawnLargerAndScaledDownMatchThePicture) {
    const std::string name = std::string("bg_") + GetParam();
    std::string error;
    const auto text = Resources::ReadFile((kTextures / (name + ".layers.json")).string(), &error);
    ASSERT_TRUE(text) << error;
    const VectorPicture picture = ReadVectorPicture(*text, name + ".layers.json");
    const auto png = LoadPng((kTextures / (name + ".png")).string(), &error);
    ASSERT_TRUE(png) << error;

    const RgbaImage big = VectorRaster::Render(picture, {0, 0, picture.size.x, picture.size.y},
                                               png->width * 4, png->height * 4);
    const fs::path out = test::OutputDir() / "backdrops";
    fs::create_directories(out);
    ASSERT_TRUE(SavePng(big, (out / (name + "-x4.png")).string()));
    const RgbaImage small = Quarter(big);
    ASSERT_EQ(small.width, png->width);
    ASSERT_EQ(small.height, png->height);

    double total = 0;
    int far = 0, worst = 0;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            const Color32 a = small.At(x, y), b = png->At(x, y);
            EXPECT_EQ(a.a, 255) << x << "," << y;
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            total += d;
            worst = std::max(worst, d);
            if (d > 24) ++far;
        }
    const double pixels = static_cast<double>(small.width) * small.height;
    const double mean = total / pixels;
    const double farShare = far / pixels;
    RecordProperty("mean", std::to_string(mean));
    std::printf("%s: mean %.3f, far %.4f%%, worst %d\n", name.c_str(), mean, 100 * farShare, worst);
    // Edges differ by a fraction of a pixel's shading (area coverage against distance ramps);
    // the colours and every shape's place do not.
    EXPECT_LT(mean, 0.5);
    EXPECT_LT(farShare, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Themes, BackdropLayers,
                         ::testing::Values("normal", "desert", "winter", "space", "maya",
                                           "harbor"));

}  // namespace
}  // namespace pb
