#pragma once
// The textured course materials of a theme: a texture and a colour for each.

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

    static ThemesTexturesEditor Read(const JsonReader& json);
};

}  // namespace pb
