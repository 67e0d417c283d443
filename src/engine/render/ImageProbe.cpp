/*
 * Tells PNG from JPEG by the leading bytes, reads the declared size from the header alone, and
 * goes on to decode only when that size fits the caller's limit. Failures come back as nullopt,
 * with the reason written through `error` when the caller gave one.
 */
#include "engine/render/ImageProbe.h"

#include <cstring>

namespace pb {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::optional<ImageSize> ProbePng(std::span<const std::uint8_t> b, std::string* error) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        SetError(error, "the PNG header is cut short or has no IHDR chunk first");
        return std::nullopt;
    }
    // The signature fills bytes 0 to 7, the chunk length 8 to 11 and the type 12 to 15, so the
    // width starts at 16 and the height at 20.
    std::uint32_t w = Be32(b.data() + 16), h = Be32(b.data() + 20);
    // Larger values would not fit the int fields of ImageSize.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        SetError(error, "the PNG declares an impossible size");
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageSize> ProbeJpeg(std::span<const std::uint8_t> b, std::string* error) {
    // Starts behind the two-byte start marker that ProbeImageSize has matched. Each segment then
    // needs four bytes: 0xff, the marker and a two-byte length.
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) break;
        std::uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            i += 2;
            continue;
        }
        std::uint16_t length = Be16(b.data() + i + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) break;
        // C4, C8 and CC lie inside the range of the frame headers but carry no picture size.
        bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Marker, length and one precision byte take five bytes; then come the height and,
            // after it, the width, two bytes each.
            if (i + 9 > b.size()) break;
            int h = Be16(b.data() + i + 5), w = Be16(b.data() + i + 7);
            if (w == 0 || h == 0) {
                SetError(error, "the JPEG declares an empty size");
                return std::nullopt;
            }
            return ImageSize{w, h};
        }
        if (marker == 0xd9 || marker == 0xda) break;  // end, or scan data before any frame
        // A length of 17 moves on by 19 bytes, since the marker's two are not counted in it.
        i += 2 + length;
    }
    SetError(error, "the JPEG has no readable frame header");
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> ProbeImageSize(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return ProbePng(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return ProbeJpeg(bytes, error);
    SetError(error, "not a PNG or JPEG image");
    return std::nullopt;
}

std::optional<RgbaImage> DecodeImageWithin(std::span<const std::uint8_t> bytes, int maxSide,
                                           std::string* error) {
    auto size = ProbeImageSize(bytes, error);
    if (!size) return std::nullopt;
    auto tooLarge = [&](int w, int h) {
        if (w <= maxSide && h <= maxSide) return false;
        SetError(error, "the image is " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels; at most " + std::to_string(maxSide) + " a side is allowed");
        return true;
    };
    if (tooLarge(size->width, size->height)) return std::nullopt;
    auto image = DecodePng(bytes, error);
    if (!image) return std::nullopt;
    if (tooLarge(image->width, image->height)) return std::nullopt;
    return image;
}

}  // namespace pb
