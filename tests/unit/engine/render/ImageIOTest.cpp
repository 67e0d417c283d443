/*
 * Checks that pictures survive being saved, loaded, encoded and decoded as PNG, and that unusable
 * input is refused with a message instead of being decoded. The round trips compare against one
 * small pattern, through a file in a temporary folder and through memory by way of a Texture. The
 * refusal tests build damaged or oversized data by hand, partly by changing bytes at known offsets
 * of a good file. A last group covers the clipping of the pixel buffer itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/ImageIO.h"
#include "engine/render/Texture.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// No two pixels are alike: red follows the column, green the row, and alpha falls from 255 to 95.
// A swapped axis or channel, or a lost alpha, therefore changes the bytes. Pixel (4, 2), for
// instance, is {200, 200, 7, 95}, and each value fits a byte before the cast.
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
    // The first file was 5 wide, so a width of 2 can only come from the second save.
    EXPECT_EQ(LoadPng(path)->width, 2);
}

TEST(ImageIO, EncodedBytesAreAPngThatDecodesToTheSamePixels) {
    Texture tex(Pattern());
    auto bytes = tex.EncodeToPNG();
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    // The size assertion above keeps these indexes in range. The letters start at 1 because byte 0
    // of the signature is 0x89.
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_EQ((*bytes)[2], 'N');
    EXPECT_EQ((*bytes)[3], 'G');
    auto back = DecodePng(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, tex.ReadPixels()->pixels);
}

TEST(ImageIO, BadInputIsAnErrorNotACrash) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(LoadPng((dir.path() / "none.png").string(), &error));
    EXPECT_NE(error.find("none.png"), std::string::npos);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadPng opens it.
    std::ofstream(dir.path() / "junk.png") << "definitely not an image";
    EXPECT_FALSE(LoadPng((dir.path() / "junk.png").string(), &error));
    // Six bytes are fewer than the eight of a full signature, although the first four match one.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_FALSE(DecodePng(junk, &error));
    EXPECT_FALSE(DecodePng({}, &error));
    EXPECT_FALSE(SavePng(RgbaImage(), (dir.path() / "empty.png").string(), &error));
    EXPECT_FALSE(SavePng(Pattern(), (dir.path() / "no" / "such" / "dir.png").string(), &error));
    // A failed save must not leave missing parent folders behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
    RgbaImage broken = Pattern();
    // The size still says 5 x 3, which needs 60 bytes, and 3 are left. The encoder has to compare
    // the two before it reads any row.
    broken.pixels.resize(3);
    EXPECT_FALSE(EncodePng(broken, &error));
}

TEST(ImageIO, ImageDataWhoseChunksDoNotFitAreRefusedBeforeDecoding) {
    auto bytes = EncodePng(Pattern());
    ASSERT_TRUE(bytes);
    // The first chunk after IHDR (at 33) declared far longer than the data; the data cut short
    // of IEND; the data cut inside a chunk's own header.
    std::vector<std::uint8_t> huge = *bytes;
    // Offset 33 is 8 bytes of signature plus 25 of IHDR (length 4, type 4, body 13, checksum 4).
    // Lengths are big-endian, so 0x40 in the top byte declares at least 1 GiB.
    huge[33] = 0x40;
    // IEND has no body, so it takes 12 bytes: length, type and checksum.
    std::vector<std::uint8_t> noEnd(bytes->begin(), bytes->end() - 12);
    // 38 is 33 + 5: the chunk's whole length field and one letter of its type.
    std::vector<std::uint8_t> cutHeader(bytes->begin(), bytes->begin() + 38);
    for (const auto* data : {&huge, &noEnd, &cutHeader}) {
        std::string error;
        EXPECT_FALSE(DecodePng(*data, &error));
        EXPECT_NE(error.find("image data"), std::string::npos) << error;
    }
    // Whole data still decode.
    EXPECT_TRUE(DecodePng(*bytes));
}

TEST(ImageIO, FillRectClipsToTheImage) {
    RgbaImage img(4, 4, {0, 0, 0, 255});
    // The arguments are x, y, width and height. The rectangle spans columns 2 to 11 and rows -1
    // and 0, of which only (2, 0) and (3, 0) lie in the image.
    img.FillRect(2, -1, 10, 2, {9, 9, 9, 9});
    EXPECT_EQ(img.At(2, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(img.At(3, 0), (Color32{9, 9, 9, 9}));
    EXPECT_EQ(img.At(1, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(img.At(2, 1), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(RgbaImage(-3, 2).empty());
}

/// A PNG signature and header declaring `w` x `h`, with no pixel data after it.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop. It counts 8 of signature, 4 of chunk length (13) and 4 of type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xff);
    // Bit depth 8 and colour type 6 (RGBA), then three zero fields. No checksum follows, so the
    // header check must pass or refuse without one.
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

TEST(ImageIO, OversizedImagesAreRefusedFromTheirHeaderNamingTheFile) {
    test::TempDir dir;
    struct Case {
        std::uint32_t w, h;
    };
    // 4097 is one more than the largest side, tried in each direction. 0xFFFFFFFF would turn into
    // -1 in a signed int, and the message has to show it as 4294967295.
    for (Case c : {Case{30000, 30000}, Case{16384, 16384}, Case{4097, 16}, Case{16, 4097},
                   Case{0, 10}, Case{0xFFFFFFFF, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::string path = (dir.path() / "big.png").string();
        std::ofstream(path, std::ios::binary) << PngHeader(c.w, c.h);
        std::string error;
        EXPECT_FALSE(LoadPng(path, &error));
        EXPECT_TRUE(error.starts_with("cannot load " + path + ": the image is " +
                                      std::to_string(c.w) + "x" + std::to_string(c.h) + " pixels"))
            << error;
        std::string bytes = PngHeader(c.w, c.h);
        EXPECT_FALSE(DecodePng(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error));
    }
    // The largest size passes the header check (and then fails for want of pixel data).
    std::string error;
    std::string edge = PngHeader(4096, 4096);
    EXPECT_TRUE(CheckPngHeader(
        std::span(reinterpret_cast<const std::uint8_t*>(edge.data()), edge.size()), &error));
    // Not a PNG, a device, a folder.
    std::string text = (dir.path() / "text.png").string();
    std::ofstream(text) << "hello, not an image";
    EXPECT_FALSE(LoadPng(text, &error));
    EXPECT_EQ(error, "cannot load " + text + ": not a PNG image");
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // content is read.
    EXPECT_FALSE(LoadPng("/dev/zero", &error));
    EXPECT_EQ(error, "cannot load /dev/zero: not a regular file");
    EXPECT_FALSE(LoadPng(dir.str(), &error));
}

}  // namespace
}  // namespace pb
