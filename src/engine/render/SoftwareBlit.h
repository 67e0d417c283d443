#pragma once
// Draws a textured rectangle that is axis-aligned on screen as a 1:1 copy of a picture
// resampled to its pixel size, the fast path of SDL's software renderer (its triangle filler
// and scaled copies cost milliseconds and allocate on every draw).

#include "engine/math/Vector.h"

namespace pb {

class RenderDevice;
class Texture;

class SoftwareBlit {
  public:
    /// Texture point `uv0` (v = 0 at the top row) lands on screen point `p0`, `uv1` on the
    /// opposite corner `p1`. False, drawing nothing, when `device` is not the software
    /// renderer: the caller draws the rectangle its own way.
    static bool Draw(RenderDevice& device, Texture& texture, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1,
                     Color32 tint);
};

}  // namespace pb
