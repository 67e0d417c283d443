#pragma once
// Conversion of SDL surfaces into RgbaImage, shared by the decoders and the text rasteriser.

#include <optional>
#include <string>

#include "engine/render/ImageIO.h"

struct SDL_Surface;

namespace pb {

/// A copy of any surface's pixels in RGBA order. nullopt, with the reason, on failure.
std::optional<RgbaImage> ImageFromSurface(SDL_Surface* surface, std::string* error = nullptr);

}  // namespace pb
