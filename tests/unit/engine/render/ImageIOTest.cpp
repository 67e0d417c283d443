#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/ImageIO.h"
#include "engine/render/Texture.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

RgbaImage Pattern() {
    RgbaImage img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.Set(x, y,
                    {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                     static_cast<std::uint8_t>(255 - x * 40)});
    return img;
}

TEST(ImageIO, PngFilesKeepEveryPixelAndTheAlpha) {
    test::TempDir dir;
    std::string path = (dir.path() / "p.png").string();
    RgbaImage img = Pattern();
    ASSERT_TRUE(SavePng(img, path));
    auto back = LoadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, img.pixels);
    // Saving again replaces the file.
    ASSERT_TRUE(SavePng(RgbaImage(2, 2, {1, 2, 3, 4}), path));
    EXPECT_EQ(LoadPng(path)->width, 2);
}

TEST(ImageIO, EncodedBytesAreAPngThatDecodesToTheSamePixels) {
    Texture tex(Pattern());
    auto bytes = tex.EncodeToPNG();
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_EQ((*bytes)[2], 'N');
    EXPECT_EQ((*bytes)[3], 'G');
    auto back = DecodePng(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, tex.image().pixels);
}

TEST(ImageIO, BadInputIsAnErrorNotACrash) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(LoadPng((dir.path() / "none.png").string(), &error));
    EXPECT_NE(error.find("none.png"), std::string::npos);
    std::ofstream(dir.path() / "junk.png") << "definitely not an image";
    EXPECT_FALSE(LoadPng((dir.path() / "junk.png").string(), &error));
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_FALSE(DecodePng(junk, &error));
    EXPECT_FALSE(DecodePng({}, &error));
    EXPECT_FALSE(SavePng(RgbaImage(), (dir.path() / "empty.png").string(), &error));
    EXPECT_FALSE(SavePng(Pattern(), (dir.path() / "no" / "such" / "dir.png").string(), &error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
    RgbaImage broken = Pattern();
    broken.pixels.resize(3);
    EXPECT_FALSE(EncodePng(broken, &error));
}

TEST(ImageIO, FillRectClipsToTheImage) {
    RgbaImage img(4, 4, {0, 0, 0, 255});
    img.FillRect(2, -1, 10, 2, {9, 9, 9, 9});
    EXPECT_EQ(img.At(2, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(img.At(3, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(img.At(1, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(img.At(2, 1), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(RgbaImage(-3, 2).empty());
}

}  // namespace
}  // namespace pb
