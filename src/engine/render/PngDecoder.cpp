/*
 * Decodes the plain kind of PNG, 8-bit RGB or RGBA without interlacing or a transparent colour,
 * into RGBA pixels. DecodeCommonPng checks the header, walks the chunks, inflates the image data
 * in a single libdeflate call and then unfilters the rows from top to bottom. It returns nullopt
 * without a reason, so a caller cannot tell a damaged file from one of an unsupported kind.
 */
#include "engine/render/PngDecoder.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace pb {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

/// Undoes the filter of one row in place; `prior` is the row above, already unfiltered (null
/// for the first row). `bpp` bytes a pixel. False for a filter type PNG does not define.
bool Unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t size,
              std::size_t bpp) {
    // Sums wrap modulo 256 through the casts: 200 + 100 is stored as 44. The first `bpp` bytes
    // have no pixel to their left, which counts as 0, so the loops that look left start at `bpp`.
    // They must run forwards, because each byte builds on the already restored one before it.
    switch (filter) {
        case 0:  // None
            return true;
        case 1:  // Sub
            for (std::size_t i = bpp; i < size; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:  // Up
            if (prior)
                for (std::size_t i = 0; i < size; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
            return true;
        case 3:  // Average
            if (prior) {
                for (std::size_t i = 0; i < bpp; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
                // The two neighbours are added as int, so 200 and 100 average to 150 instead of
                // wrapping first.
                for (std::size_t i = bpp; i < size; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
            } else {
                for (std::size_t i = bpp; i < size; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + (row[i - bpp] >> 1));
            }
            return true;
        case 4:  // Paeth
            if (prior) {
                // With nothing to the left, the left and upper-left bytes count as 0 and the
                // predictor comes down to the byte above.
                for (std::size_t i = 0; i < bpp; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
                for (std::size_t i = bpp; i < size; ++i) {
                    int a = row[i - bpp], b = prior[i], c = prior[i - bpp];
                    int p = a + b - c;
                    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    // Picks the neighbour nearest to p; ties go to the left, then above, then
                    // upper left. With a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2
                    // and 6, so 20 is added.
                    int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    row[i] = static_cast<std::uint8_t>(row[i] + predictor);
                }
            } else {
                // With no row above the predictor is the pixel to the left: as Sub.
                for (std::size_t i = bpp; i < size; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<RgbaImage> DecodeCommonPng(std::span<const std::uint8_t> bytes) {
    // The signature and the IHDR chunk: length 13, then width, height, bit depth, colour type,
    // compression, filter method and interlace method.
    if (bytes.size() < 8 + 25 || Be32(bytes.data() + 8) != 13) return std::nullopt;
    // Skips the 8 signature bytes, the chunk length and the chunk type.
    const std::uint8_t* ihdr = bytes.data() + 16;
    const std::uint32_t width = Be32(ihdr), height = Be32(ihdr + 4);
    const std::uint8_t depth = ihdr[8], colour = ihdr[9];
    // Colour type 6 is RGBA and 2 is RGB. The side limit also bounds the buffers below: 4096 x
    // 4096 in RGBA inflates to 16385 * 4096 = 67,112,960 bytes.
    if (depth != 8 || (colour != 6 && colour != 2) || ihdr[10] != 0 || ihdr[11] != 0 ||
        ihdr[12] != 0 || width == 0 || height == 0 ||
        width > static_cast<std::uint32_t>(kMaxImageSide) ||
        height > static_cast<std::uint32_t>(kMaxImageSide))
        return std::nullopt;
    const std::size_t bpp = colour == 6 ? 4 : 3;

    // The chunks up to IEND, each whole and with a right checksum; the image data must follow
    // one another without a gap, as PNG requires.
    std::vector<std::span<const std::uint8_t>> data;
    bool dataEnded = false, ended = false;
    std::size_t at = 8;
    while (!ended) {
        // `at` never passes the end, so the subtraction cannot wrap. The 12 bytes are the length,
        // type and checksum around a body; the next check compares against what remains instead of
        // adding to an untested length.
        if (bytes.size() - at < 12) return std::nullopt;
        const std::size_t length = Be32(bytes.data() + at);
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::uint8_t* type = bytes.data() + at + 4;
        const std::uint8_t* body = type + 4;
        const std::uint32_t crc = Be32(body + length);
        // The checksum covers the type and the body but not the length field.
        if (libdeflate_crc32(0, type, length + 4) != crc) return std::nullopt;
        // An upper-case first letter marks a chunk a decoder must understand. Others, tRNS aside,
        // are skipped once their checksum matches.
        const bool critical = (type[0] & 0x20) == 0;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // Image data, another chunk, then image data again ends here.
            if (dataEnded) return std::nullopt;
            data.emplace_back(body, length);
        } else {
            if (!data.empty()) dataEnded = true;
            if (std::memcmp(type, "IEND", 4) == 0) {
                ended = true;
            } else if (std::memcmp(type, "tRNS", 4) == 0) {
                return std::nullopt;  // a transparent colour: the library's way
            } else if (critical) {
                // Only the header, first, and a suggested palette before the image data.
                const bool header = at == 8 && std::memcmp(type, "IHDR", 4) == 0;
                const bool palette = data.empty() && std::memcmp(type, "PLTE", 4) == 0;
                if (!header && !palette) return std::nullopt;
            }
        }
        at += 12 + length;
    }
    if (data.empty()) return std::nullopt;

    std::vector<std::uint8_t> joined;
    // A single chunk is read straight from the input; several are copied together, because the
    // decompressor takes one continuous buffer. `joined` must then outlive `stream`, which points
    // into it.
    std::span<const std::uint8_t> stream = data.front();
    if (data.size() > 1) {
        std::size_t total = 0;
        for (const auto& d : data) total += d.size();
        joined.reserve(total);
        for (const auto& d : data) joined.insert(joined.end(), d.begin(), d.end());
        stream = joined;
    }

    const std::size_t stride = width * bpp;
    // Each row is preceded by its filter byte: 2 x 2 pixels in RGB have a stride of 6 and inflate
    // to 14 bytes.
    const std::size_t rawSize = (stride + 1) * height;
    auto raw = std::make_unique_for_overwrite<std::uint8_t[]>(rawSize);
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) return std::nullopt;
    std::size_t produced = 0;
    // The buffer starts uninitialised, so the output has to fill it exactly; after a shorter
    // stream, the rows below would read bytes that were never written.
    if (libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), raw.get(), rawSize,
                                   &produced) != LIBDEFLATE_SUCCESS ||
        produced != rawSize)
        return std::nullopt;

    RgbaImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t* prior = nullptr;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = raw.get() + y * (stride + 1);
        // Works in place behind the filter byte. `prior` must already be unfiltered, so rows
        // cannot be taken out of order.
        if (!Unfilter(row[0], row + 1, prior, stride, bpp)) return std::nullopt;
        std::uint8_t* out = image.pixels.data() + y * width * 4;
        if (bpp == 4) {
            std::memcpy(out, row + 1, stride);
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                out[x * 4] = row[1 + x * 3];
                out[x * 4 + 1] = row[1 + x * 3 + 1];
                out[x * 4 + 2] = row[1 + x * 3 + 2];
                out[x * 4 + 3] = 255;
            }
        }
        prior = row + 1;
    }
    return image;
}

}  // namespace pb
