#pragma once
// The pixel size an encoded image declares, read from its header without decoding it, so that
// downloaded pictures can be refused before they take any memory.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/ImageIO.h"

namespace pb {

struct ImageSize {
    int width = 0;
    int height = 0;
};

/// The size declared by a PNG (IHDR) or JPEG (first frame header) file. nullopt, with the
/// reason, for anything else or a header that is cut short.
std::optional<ImageSize> ProbeImageSize(std::span<const std::uint8_t> bytes,
                                        std::string* error = nullptr);

/// Decodes a PNG or JPEG held in memory when its declared size is within `maxSide` pixels on
/// each side (checked before decoding, and again after).
std::optional<RgbaImage> DecodeImageWithin(std::span<const std::uint8_t> bytes, int maxSide,
                                           std::string* error = nullptr);

}  // namespace pb
