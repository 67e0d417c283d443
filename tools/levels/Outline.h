#pragma once
// The ground surface of a level as the generator builds it: rounded corners become arcs and
// the cup is cut into a flat stretch.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LevelSource.h"

namespace pb::levels {

/// A source whose shapes cannot be built (a cup on a slope, a decoration off the ground).
class OutlineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Outline {
    /// Left to right, x never decreasing; the first point is (0, 0).
    std::vector<Vec2> points;
    /// Indices of the cup's left and right rim points, when there is a cup.
    std::optional<size_t> cupLeft, cupRight;

    float Width() const { return points.back().x; }
    /// Height of the surface at x: the higher one where a wall stands at x.
    float SurfaceY(float x) const;
    float MinY() const;
    float MaxY() const;
};

/// A number for a message: "8", "2.5".
std::string Num(float v);

/// The source's ground with its rounded corners, and its cup when it has one.
/// Throws OutlineError.
Outline BuildOutline(const std::vector<GroundPoint>& ground, const std::optional<CupSource>& cup);

}  // namespace pb::levels
