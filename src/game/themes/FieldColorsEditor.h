#pragma once
// The flat colours of a theme's course field materials.

#include "engine/math/Vector.h"

namespace pb {

class JsonReader;

struct FieldColorsEditor {
    /// grassUpMat: the grass along the top of the course.
    Color colUp;
    /// grassMiddleMat: the band under the grass.
    Color colMiddle;
    /// shadowMat: the shade under that band.
    Color colShadow;
    /// groundMat: the earth below.
    Color colGround;

    static FieldColorsEditor Read(const JsonReader& json);
};

}  // namespace pb
