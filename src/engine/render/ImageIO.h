#pragma once
// A plain RGBA picture in memory and its PNG files. Needs no window or renderer, so tools
// (asset generators) can use it as well as the screen capture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

/// Eight bits per channel, R G B A in memory, rows from top to bottom without padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaImage() = default;
    /// A `width` x `height` image filled with `fill`. Negative sizes are taken as 0.
    RgbaImage(int width, int height, Color32 fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    /// Pixel access; (0, 0) is the top-left pixel. The point must lie inside the image.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 c);
    /// Fills the rectangle clipped to the image.
    void FillRect(int x, int y, int w, int h, Color32 c);
};

/// Largest image that is decoded: a side, all pixels, and the file (checked before decoding).
constexpr int kMaxImageSide = 4096;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;
constexpr std::size_t kMaxImageFileBytes = 64u << 20;

/// The width and height a PNG's header declares; nullopt, with the reason in `error`, when the
/// bytes do not start like a PNG or the size is zero or beyond the limits above.
std::optional<std::pair<int, int>> CheckPngHeader(std::span<const std::uint8_t> bytes,
                                                  std::string* error = nullptr);

/// The size of the PNG `bytes` when they are within the limits and every chunk lies inside them
/// (what DecodePng checks before it decodes); nullopt, with the reason, otherwise.
std::optional<std::pair<int, int>> CheckPng(std::span<const std::uint8_t> bytes,
                                            std::string* error = nullptr);

/// Reads a PNG file. nullopt, with the reason in `error` (naming the file) when given, if the
/// file is missing, no regular file, not a PNG, or larger than the limits above (checked from
/// its header before anything is decoded).
std::optional<RgbaImage> LoadPng(const std::string& path, std::string* error = nullptr);
/// Writes `image` as a PNG file, replacing an existing one. False, with the reason, on failure.
bool SavePng(const RgbaImage& image, const std::string& path, std::string* error = nullptr);
/// Decodes PNG bytes held in memory (a downloaded picture, for example), within the limits.
std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes,
                                   std::string* error = nullptr);
/// The PNG file bytes of `image`.
std::optional<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image,
                                                   std::string* error = nullptr);

}  // namespace pb
