#pragma once
// The vector picture file: JSON with the picture's size and its layers in painting order.
//
//   { "size": [120, 100],
//     "layers": [
//       { "paint": { "solid": [r, g, b, a] },
//         "shape": [ { "add": [ { "ellipse": [cx, cy, rx, ry] } ] } ],
//         "opacity": 0.5, "soften": 0.6 } ] }
//
// Paints: "solid": [r, g, b, a]; "linear": { "from": [x, y], "to": [x, y], "stops": [[t, r, g,
// b, a], ...] }; "radial": { "centre": [x, y], "radius": r, "stops": [...] }. Shape terms, in
// order: one "add", then any "intersect" and "subtract", each a list of primitives:
// "polygon": [x0, y0, x1, y1, ...], "ellipse": [cx, cy, rx, ry], "rect": [cx, cy, halfWidth,
// halfHeight, cornerRadius], "capsule": [ax, ay, bx, by, radius], "arc": [cx, cy, radius,
// width, fromDegrees, toDegrees]. "opacity" (default 1) and "soften" (default 0) are optional.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/render/vector/VectorPicture.h"

namespace pb {

/// What a file may hold at most: bounds the work of drawing one.
constexpr std::size_t kMaxVectorLayers = 20000;
constexpr std::size_t kMaxVectorPoints = 1000000;
constexpr float kMaxVectorCoordinate = 100000;

/// Parses a picture file. Throws ContentError naming `file`, the JSON pointer and the problem
/// for bad JSON, a missing or unknown field, a value out of range or a size beyond the limits.
VectorPicture ReadVectorPicture(std::string_view text, const std::string& file);

/// The file text of `picture`, one layer a line; numbers are rounded to 1/1000 (colours and
/// stops to 1/10000).
std::string WriteVectorPicture(const VectorPicture& picture);

}  // namespace pb
