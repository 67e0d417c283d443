#pragma once
// Ear-clipping triangulation of simple polygons (no holes, no self-crossings).

#include <optional>
#include <vector>

#include "engine/math/Vector.h"

namespace pb::levels {

/// Twice the signed area: positive when the points run counter-clockwise.
float SignedArea2(const std::vector<Vec2>& polygon);

/// Triangles as index triples into `polygon`, each counter-clockwise, covering the polygon
/// exactly (polygon.size() - 2 triangles). Collinear points are allowed. None when the
/// polygon is not simple enough to be clipped.
std::optional<std::vector<int>> Triangulate(const std::vector<Vec2>& polygon);

}  // namespace pb::levels
