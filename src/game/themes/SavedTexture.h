#pragma once
// A texture named by its asset path, with the colour its material takes.

#include <string>

#include "engine/math/Vector.h"

namespace pb {

class JsonReader;

struct SavedTexture {
    SavedTexture() = default;
    SavedTexture(std::string pathTexture, Color color)
        : pathTexture(std::move(pathTexture)), color(color) {}

    /// Full asset path: ".../Parbounce/Resources/Textures/bg_desert.png".
    std::string pathTexture;
    Color color;

    /// { "pathTexture": "...", "color": {r, g, b, a} }.
    static SavedTexture Read(const JsonReader& json);
};

}  // namespace pb
