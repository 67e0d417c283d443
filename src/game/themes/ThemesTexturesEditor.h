#pragma once
// The textured course materials of a theme: a texture and a colour for each.

#include <optional>

#include "game/themes/SavedTexture.h"

namespace pb {

class JsonReader;

struct ThemesTexturesEditor {
    /// backGMat: the sky behind the course.
    SavedTexture backG;
    /// themeObjMat: trees, rocks and other decoration on the course.
    SavedTexture themeObj;
    /// environMat: clouds and other things in the air.
    SavedTexture environ;
    SavedTexture flag;
    SavedTexture holeAbove;
    SavedTexture holeUnder;
    /// groundTexMat: the strata below the course's edge strips. Optional: without it the
    /// ground below the strips is its flat colour.
    std::optional<SavedTexture> ground;
    /// waterMat: the ponds of the course. Optional: without it they keep the material's look.
    std::optional<SavedTexture> water;

    static ThemesTexturesEditor Read(const JsonReader& json);
};

}  // namespace pb
