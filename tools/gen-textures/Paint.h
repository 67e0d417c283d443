#pragma once
// What fills a shape: a colour as a function of the drawing position. Colours are straight
// (not premultiplied) sRGB with alpha.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/vector/VectorPicture.h"

namespace pb::gentextures {

/// Colour from "#RRGGBB" written as 0xRRGGBB, with an optional alpha.
Color Hex(unsigned rgb, float alpha = 1.0f);
/// `c` with its RGB moved toward white (amount > 0) or black (amount < 0).
Color Shade(Color c, float amount);
Color WithAlpha(Color c, float alpha);

class Paint {
  public:
    using Stops = std::vector<std::pair<float, Color>>;

    /// A custom paint.
    explicit Paint(std::function<Color(Vec2)> colour) : colour_(std::move(colour)) {}
    /// A solid colour (implicit, so a colour can be passed wherever a paint is taken).
    Paint(Color c)
        : colour_([c](Vec2) { return c; }),
          vector_(std::make_shared<const VectorPaint>(VectorPaint::Solid(c))) {}

    Color operator()(Vec2 p) const { return colour_(p); }
    /// The same paint for the vector picture file; null for custom paints.
    const VectorPaint* vector() const { return vector_.get(); }

    /// Colours along the line from `from` (t = 0) to `to` (t = 1); stops sorted by t.
    static Paint Linear(Vec2 from, Vec2 to, Stops stops);
    /// Colours by distance from `centre` (t = 0) to `radius` (t = 1).
    static Paint Radial(Vec2 centre, float radius, Stops stops);
    /// Looks up `stops` at `t`, clamped to the ends, smoothly between stops.
    static Color Sample(const Stops& stops, float t);

  private:
    std::function<Color(Vec2)> colour_;
    std::shared_ptr<const VectorPaint> vector_;
};

}  // namespace pb::gentextures
