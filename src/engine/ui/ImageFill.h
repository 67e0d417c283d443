#pragma once
// The geometry of a partly filled image: the part of the rectangle that a fill amount shows,
// cut horizontally, vertically, or as a clock hand sweeping around the centre.

#include <vector>

#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

namespace pb {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// Where the fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: the edge
/// whose middle the sweep starts from.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class ImageFill {
  public:
    /// Appends the triangles that show `amount` (0..1) of `rect` to `vertices` and `indices`.
    /// `uv` gives the texture coordinates at the rectangle's min corner and their span (as in
    /// UiPainter::Rect). Radial angles are measured on the rectangle taken as a square, as the
    /// hand of a clock face: a quarter turn covers a quarter of it. `clockwise` is as seen on
    /// the screen.
    static void Build(const UiRect& rect, const UiRect& uv, FillMethod method, float amount,
                      FillOrigin origin, bool clockwise, std::vector<UiVertex>& vertices,
                      std::vector<int>& indices);
};

}  // namespace pb
