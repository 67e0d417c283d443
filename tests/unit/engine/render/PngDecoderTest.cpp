// The decoder of the common PNG kinds against the picture library: the same pixels for every
// picture the game ships, every row filter undone for RGBA and RGB, and whatever is unusual
// left to the library (which decodes or rejects it as before).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/render/ImageIO.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/PngDecoder.h"
#include "engine/render/SurfaceImage.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Copies the raw bytes through stream buffer iterators, which skip no whitespace; the empty braces
// are the end iterator. A file that cannot be opened gives an empty vector.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

/// What the picture library makes of `bytes`.
std::optional<RgbaImage> LibraryDecode(const Bytes& bytes) {
    const ImageLibrary& images = ImageLibrary::Get();
    if (!images.ok()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over to the library, which closes it whether or not the picture loads, so it
    // is not closed here.
    SDL_Surface* surface = images.Load_RW(rw, 1);
    if (!surface) return std::nullopt;
    // The image keeps its pixels in a vector of its own, so the surface can be freed right after.
    std::optional<RgbaImage> image = ImageFromSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

TEST(PngDecoder, EveryShippedPictureDecodesToThePictureLibrarysPixels) {
    // LibraryDecode also returns nothing when the library is absent. Ruling that out first means
    // that a later failure is about the picture.
    ASSERT_TRUE(ImageLibrary::Get().ok()) << ImageLibrary::Get().error();
    int pictures = 0;
    for (const auto& e : fs::recursive_directory_iterator(PARBOUNCE_DEFAULT_ASSETS)) {
        if (e.path().extension() != ".png") continue;
        SCOPED_TRACE(e.path().string());
        Bytes bytes = ReadAll(e.path());
        std::optional<RgbaImage> expected = LibraryDecode(bytes);
        ASSERT_TRUE(expected);
        std::optional<RgbaImage> fast = DecodeCommonPng(bytes);
        // The game's pictures are all of the kind decoded here.
        ASSERT_TRUE(fast);
        EXPECT_EQ(fast->width, expected->width);
        EXPECT_EQ(fast->height, expected->height);
        EXPECT_TRUE(fast->pixels == expected->pixels);
        ++pictures;
    }
    // Guards against a wrong or empty assets folder, with which the loop would compare nothing and
    // pass.
    EXPECT_GT(pictures, 100);
}

// ---------------------------------------------------------------------------------------
// PNG files written here: the rows filtered as asked, the data stored uncompressed.

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    // The CRC that PNG chunks use: it starts with all bits set, takes the lowest bit first and is
    // inverted at the end.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from zero gives all ones or zero, so the polynomial is mixed in
        // only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG numbers are big-endian, so the top byte goes first: 13 is appended as 0, 0, 0, 13.
void Put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(Bytes& out, const char* type, const Bytes& body) {
    Put32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length. The length in turn counts the body alone.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

/// A zlib stream of stored blocks.
Bytes Zlib(const Bytes& data) {
    // The two header bytes of a zlib stream. Read as one number, 0x7801, they must be divisible by
    // 31: 31 x 991 = 30721.
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty data still get the one final block a stream must have.
    do {
        // A stored block has a 16-bit length, which limits it to 65535 bytes; longer data take
        // several blocks.
        std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        // The lowest bit marks the last block, and the two zero bits above it mean stored.
        z.push_back(at + n == data.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement as a check. A length of 300
        // is written as 2C 01 D3 FE.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), data.begin() + static_cast<long>(at),
                 data.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < data.size());
    // Adler-32 of the unpacked data closes the stream, big-endian unlike the block lengths. For a
    // single byte 5 both sums are 6, giving 0x00060006.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// Picks the neighbour (left, above, above left) closest to a + b - c. The order of the comparisons
// matters, as PNG settles ties in favour of a, then b. With a = 10, b = 20, c = 12 the estimate is
// 18, the distances are 8, 2 and 6, and the result is 20.
int Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Describes a file for WritePng; the defaults give one that DecodeCommonPng accepts. The interlace
// and depth values go into the header only: rows are written as plain 8-bit samples whatever these
// two say. The filter list must not be empty, since the row number is taken modulo its size.
struct PngLayout {
    int width = 7, height = 5;
    int colour = 6;                              // 6 RGBA, 2 RGB
    std::vector<int> filters = {0, 1, 2, 3, 4};  // per row, repeated
    int interlace = 0;
    int depth = 8;
    int idatParts = 1;  // the image data split over this many chunks
    bool transparentColour = false;
};

/// The file of `pixels` (colour-type channels per pixel) as `layout` says.
Bytes WritePng(const PngLayout& layout, const Bytes& pixels) {
    const std::size_t bpp = layout.colour == 6 ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(layout.width) * bpp;
    Bytes raw;
    for (int y = 0; y < layout.height; ++y) {
        int filter = layout.filters[static_cast<std::size_t>(y) % layout.filters.size()];
        raw.push_back(static_cast<std::uint8_t>(filter));
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        // The first row has no row above it, and the filters then read zeros, as they do to the
        // left of the first pixel.
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours come from the original pixels, not from the filtered bytes, because a
            // decoder has already restored them when it needs them. Left means the same channel
            // one pixel back, hence bpp bytes.
            int a = i >= bpp ? row[i - bpp] : 0, b = up ? up[i] : 0,
                c = (up && i >= bpp) ? up[i - bpp] : 0;
            // The average is formed in int, so a sum up to 510 does not wrap. A filter number
            // outside 1 to 4 stores the bytes unchanged under that number, which lets a test write
            // a type PNG does not define.
            int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
            // The difference wraps modulo 256. A sample of 5 with predictor 10 is stored as 251,
            // and 251 + 10 wraps back to 5 on decoding.
            raw.push_back(static_cast<std::uint8_t>(row[i] - predictor));
        }
    }
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(layout.width));
    Put32(ihdr, static_cast<std::uint32_t>(layout.height));
    ihdr.insert(ihdr.end(),
                {static_cast<std::uint8_t>(layout.depth), static_cast<std::uint8_t>(layout.colour),
                 0, 0, static_cast<std::uint8_t>(layout.interlace)});
    Chunk(out, "IHDR", ihdr);
    // Three 16-bit samples (1, 2, 3) name the transparent colour of an RGB picture. The chunk has
    // to stand before the image data.
    if (layout.transparentColour) Chunk(out, "tRNS", {0, 1, 0, 2, 0, 3});
    Bytes z = Zlib(raw);
    // Rounded up, so that there are never more chunks than asked for: 10 bytes in 3 parts become
    // 4, 4 and 2. The zlib stream simply runs on across the chunk borders.
    std::size_t part = (z.size() + static_cast<std::size_t>(layout.idatParts) - 1) /
                       static_cast<std::size_t>(layout.idatParts);
    for (std::size_t at = 0; at < z.size(); at += part)
        Chunk(out, "IDAT",
              Bytes(z.begin() + static_cast<long>(at),
                    z.begin() + static_cast<long>(std::min(z.size(), at + part))));
    Chunk(out, "IEND", {});
    return out;
}

Bytes RandomPixels(const PngLayout& layout, unsigned seed) {
    // The C++ standard fixes the output of mt19937, so a seed gives the same pixels on every
    // platform and a failing case can be repeated.
    std::mt19937 rng(seed);
    Bytes p(static_cast<std::size_t>(layout.width * layout.height * (layout.colour == 6 ? 4 : 3)));
    for (auto& v : p) v = static_cast<std::uint8_t>(rng());
    return p;
}

/// The RGBA image of `pixels` as `layout` lays them out.
Bytes AsRgba(const PngLayout& layout, const Bytes& pixels) {
    // RGBA pixels are already in the form the decoder returns; RGB ones gain an alpha of 255.
    if (layout.colour == 6) return pixels;
    Bytes rgba;
    for (std::size_t i = 0; i < pixels.size(); i += 3)
        rgba.insert(rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
    return rgba;
}

TEST(PngDecoder, UndoesEveryRowFilterForRgbaAndRgb) {
    struct Case {
        const char* name;
        PngLayout layout;
    };
    std::vector<Case> cases;
    for (int colour : {6, 2}) {
        for (int filter = 0; filter <= 4; ++filter) {
            PngLayout s;
            s.colour = colour;
            s.filters = {filter};  // the first row too: filters reading a row above see zeros
            cases.push_back({"one filter", s});
        }
        PngLayout mixed;
        mixed.colour = colour;
        mixed.width = 33;
        mixed.height = 12;
        // Eight filters over twelve rows, so rows 8 to 11 start the list again. Filters follow one
        // another in varying order, and Paeth also follows itself.
        mixed.filters = {4, 3, 1, 0, 2, 4, 4, 3};
        cases.push_back({"mixed filters", mixed});
        PngLayout split = mixed;
        split.idatParts = 3;
        cases.push_back({"data over three chunks", split});
        PngLayout onePixel;
        onePixel.colour = colour;
        onePixel.width = 1;
        onePixel.height = 1;
        // A single pixel has no neighbours, so each Paeth prediction is 0.
        onePixel.filters = {4};
        cases.push_back({"one pixel", onePixel});
    }
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", colour type " + std::to_string(c.layout.colour) +
                     ", first filter " + std::to_string(c.layout.filters[0]));
        Bytes pixels = RandomPixels(c.layout, seed++);
        Bytes file = WritePng(c.layout, pixels);
        // Shows that the chunk structure is accepted, so a failure after this concerns the image
        // data.
        ASSERT_TRUE(CheckPng(file));
        std::optional<RgbaImage> fast = DecodeCommonPng(file);
        ASSERT_TRUE(fast);
        EXPECT_EQ(fast->width, c.layout.width);
        EXPECT_EQ(fast->height, c.layout.height);
        EXPECT_TRUE(fast->pixels == AsRgba(c.layout, pixels));
        // The library agrees (the file is right, not only read back the way it was written).
        std::optional<RgbaImage> library = LibraryDecode(file);
        ASSERT_TRUE(library);
        EXPECT_TRUE(library->pixels == fast->pixels);
    }
}

TEST(PngDecoder, WhatIsUnusualIsLeftToThePictureLibrary) {
    PngLayout plain;
    const Bytes good = WritePng(plain, RandomPixels(plain, 7));
    // The unchanged file must decode first; otherwise the refusals below could have some other
    // cause than the one change made in each.
    ASSERT_TRUE(DecodeCommonPng(good));

    auto withLayout = [&](auto change) {
        PngLayout s;
        change(s);
        return WritePng(s, RandomPixels(s, 9));
    };
    Bytes badChecksum = good;
    // From the end come 12 bytes of IEND, 4 of the IDAT checksum and 4 of Adler-32, whose first
    // byte is changed here. The chunk checksum is left as it was and no longer matches.
    badChecksum[good.size() - 20] ^= 0x40;  // inside the image data
    struct Unusual {
        const char* name;
        Bytes file;
    } unusual[] = {
        {"a checksum that does not match", badChecksum},
        {"a filter type PNG does not define", withLayout([](PngLayout& s) {
             // The list repeats, so rows 1 and 3 get type 9 while the rows between them are
             // ordinary.
             s.filters = {0, 9};
         })},
        {"interlaced", withLayout([](PngLayout& s) { s.interlace = 1; })},
        {"a transparent colour", withLayout([](PngLayout& s) {
             s.colour = 2;
             s.transparentColour = true;
         })},
    };
    for (const Unusual& u : unusual) {
        SCOPED_TRACE(u.name);
        EXPECT_FALSE(DecodeCommonPng(u.file));
        // DecodePng still gives what the library gives: an image, or an error.
        std::string error;
        std::optional<RgbaImage> library = LibraryDecode(u.file);
        std::optional<RgbaImage> decoded = DecodePng(u.file, &error);
        // Whether the library accepts such a file is left open; the test only requires both to
        // agree, and a message whenever there is no image.
        ASSERT_EQ(decoded.has_value(), library.has_value()) << error;
        if (decoded)
            EXPECT_TRUE(decoded->pixels == library->pixels);
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(PngDecoder, TruncatedOrOversizedImageDataAreNotDecodedHere) {
    PngLayout s;
    // Image data one row short, and one row too many: the header's size does not match.
    for (int rows : {s.height - 1, s.height + 1}) {
        SCOPED_TRACE(rows);
        PngLayout written = s;
        // A row takes 29 bytes, one for the filter and 7 x 4 for the samples. The header asks for
        // 5 rows or 145 bytes, while the data unpack to 116 or 174.
        written.height = rows;
        Bytes file = WritePng(written, RandomPixels(written, 5));
        // The header says s.height rows.
        file[8 + 8 + 7] = static_cast<std::uint8_t>(s.height);
        // Its checksum is made right again, so that only the data are wrong.
        std::uint32_t crc = Crc32(file.data() + 12, 17);
        // The checksum covers the 4 type bytes and the 13 body bytes from offset 12, and so sits
        // at 12 + 17 = 29, top byte first.
        for (int k = 0; k < 4; ++k) file[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        // With the chunks in order, the refusal below has to come from comparing the unpacked size
        // with the header.
        ASSERT_TRUE(CheckPng(file));
        EXPECT_FALSE(DecodeCommonPng(file));
    }
}

}  // namespace
}  // namespace pb
