#pragma once
// A picture as layers of filled shapes, in its own drawing units: x to the right and y down
// from the top-left corner, `size` across and down. Layers are painted in order over each
// other; VectorRaster draws any part of the picture at any pixel size.

#include <utility>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

/// One closed outline. Angles are degrees, clockwise on screen from +x.
struct VectorPrimitive {
    enum class Kind { Polygon, Ellipse, Rect, Capsule, Arc };
    Kind kind = Kind::Polygon;
    /// Polygon: its corners (at least three); Capsule: its two ends.
    std::vector<Vec2> points;
    Vec2 centre{};
    /// Ellipse: its radii; Rect: its half size.
    Vec2 extent{};
    /// Rect: corner radius; Capsule: half its thickness; Arc: radius of its centre line.
    float radius = 0;
    /// Arc: its thickness (round caps of half of it at both ends).
    float width = 0;
    float from = 0, to = 0;

    static VectorPrimitive Polygon(std::vector<Vec2> corners);
    static VectorPrimitive Ellipse(Vec2 centre, Vec2 radii);
    static VectorPrimitive Rect(Vec2 centre, Vec2 halfSize, float cornerRadius);
    static VectorPrimitive Capsule(Vec2 a, Vec2 b, float radius);
    static VectorPrimitive Arc(Vec2 centre, float radius, float width, float from, float to);
};

/// The union of `parts`, and how it combines with the terms before it.
struct VectorTerm {
    enum class Op { Add, Intersect, Subtract };
    Op op = Op::Add;
    std::vector<VectorPrimitive> parts;
};

/// The first term (an Add) cut by every later one: kept only inside each Intersect term and
/// outside each Subtract term.
struct VectorShape {
    std::vector<VectorTerm> terms;
};

/// Straight (not premultiplied) colours; between stops colours ease in and out (smoothstep).
struct VectorPaint {
    enum class Kind { Solid, Linear, Radial };
    using Stops = std::vector<std::pair<float, Color>>;
    Kind kind = Kind::Solid;
    Color color{};
    /// Linear: t = 0 at `from`, 1 at `to`. Radial: t = 0 at `from`, 1 at `radius` from it.
    Vec2 from{}, to{};
    float radius = 0;
    /// Sorted by t.
    Stops stops;

    static VectorPaint Solid(Color c);
    static VectorPaint Linear(Vec2 from, Vec2 to, Stops stops);
    static VectorPaint Radial(Vec2 centre, float radius, Stops stops);
    /// The colour of `stops` at `t`, clamped to the ends.
    static Color Sample(const Stops& stops, float t);
};

struct VectorLayer {
    VectorShape shape;
    VectorPaint paint;
    /// Scales the paint's alpha.
    float opacity = 1;
    /// Drawing units over which the edge fades out (0: a one-pixel edge); a blur wider than
    /// a pixel, for glows and soft clouds.
    float soften = 0;
};

struct VectorPicture {
    Vec2 size{};
    std::vector<VectorLayer> layers;
};

}  // namespace pb
