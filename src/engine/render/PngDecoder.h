#pragma once
// The common PNG kinds (8-bit RGBA or RGB, not interlaced) decoded without the picture
// library: libdeflate inflates the image data several times faster than zlib, and the rows are
// unfiltered straight into the image. Anything else, and anything unusual about a file (a bad
// checksum, image data of the wrong length, an unknown critical chunk), is left to the picture
// library, so that it decodes or rejects the file as before.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/ImageIO.h"

namespace pb {

/// The image of `bytes`, which CheckPng has accepted; nullopt when the file is not of a kind
/// decoded here or is unusual in any way (the caller then hands it to the picture library).
std::optional<RgbaImage> DecodeCommonPng(std::span<const std::uint8_t> bytes);

}  // namespace pb
