#pragma once
// Values of a theme record as the record format writes them: a colour is an object with the
// number members r, g, b and a, each from 0 to 1.

#include "engine/math/Vector.h"

namespace pb {

class JsonReader;

/// { "r": 1, "g": 0.5, "b": 0, "a": 1 }: all four required, nothing else. Throws
/// ContentError for a missing or extra member or a channel outside 0..1.
Color ReadThemeColor(const JsonReader& json);

}  // namespace pb
