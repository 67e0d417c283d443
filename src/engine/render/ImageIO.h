#pragma once
// A plain RGBA picture in memory and its PNG files. Needs no window or renderer, so tools
// (asset generators) can use it as well as the screen capture.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

/// Reads an image file (PNG; any format SDL_image knows works). nullopt, with the reason in
/// `error` when given, if the file is missing or not an image.
std::optional<RgbaImage> LoadPng(const std::string& path, std::string* error = nullptr);
/// Writes `image` as a PNG file, replacing an existing one. False, with the reason, on failure.
bool SavePng(const RgbaImage& image, const std::string& path, std::string* error = nullptr);
/// Decodes image bytes held in memory (a downloaded PNG, for example).
std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes,
                                   std::string* error = nullptr);
/// The PNG file bytes of `image`.
std::optional<std::vector<std::uint8_t>> EncodePng(const RgbaImage& image,
                                                   std::string* error = nullptr);

}  // namespace pb
