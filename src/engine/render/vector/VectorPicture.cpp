/*
 * Builds the primitives and paints of a picture and evaluates gradient colours. Each builder sets
 * the kind and just the fields that kind uses, leaving the rest at their defaults; the rasterizer
 * and the file writer switch on the kind to know which fields to read. Sample turns a gradient
 * position into a colour while pixels are painted.
 */
#include "engine/render/vector/VectorPicture.h"

namespace pb {

VectorPrimitive VectorPrimitive::Polygon(std::vector<Vec2> corners) {
    VectorPrimitive p;
    p.kind = Kind::Polygon;
    p.points = std::move(corners);
    return p;
}

VectorPrimitive VectorPrimitive::Ellipse(Vec2 centre, Vec2 radii) {
    VectorPrimitive p;
    p.kind = Kind::Ellipse;
    p.centre = centre;
    p.extent = radii;
    return p;
}

VectorPrimitive VectorPrimitive::Rect(Vec2 centre, Vec2 halfSize, float cornerRadius) {
    VectorPrimitive p;
    p.kind = Kind::Rect;
    p.centre = centre;
    p.extent = halfSize;
    p.radius = cornerRadius;
    return p;
}

VectorPrimitive VectorPrimitive::Capsule(Vec2 a, Vec2 b, float radius) {
    VectorPrimitive p;
    p.kind = Kind::Capsule;
    p.points = {a, b};
    p.radius = radius;
    return p;
}

VectorPrimitive VectorPrimitive::Arc(Vec2 centre, float radius, float width, float from, float to) {
    VectorPrimitive p;
    p.kind = Kind::Arc;
    p.centre = centre;
    p.radius = radius;
    p.width = width;
    p.from = from;
    p.to = to;
    return p;
}

VectorPaint VectorPaint::Solid(Color c) {
    VectorPaint p;
    p.kind = Kind::Solid;
    p.color = c;
    return p;
}

VectorPaint VectorPaint::Linear(Vec2 from, Vec2 to, Stops stops) {
    VectorPaint p;
    p.kind = Kind::Linear;
    p.from = from;
    p.to = to;
    p.stops = std::move(stops);
    return p;
}

VectorPaint VectorPaint::Radial(Vec2 centre, float radius, Stops stops) {
    VectorPaint p;
    p.kind = Kind::Radial;
    // `from` doubles as the centre; `to` has no meaning for a radial paint.
    p.from = centre;
    p.radius = radius;
    p.stops = std::move(stops);
    return p;
}

// Needs `stops` sorted by t. Where two stops share a t, that exact t gets the earlier one's colour
// and values above it start from the later one: a hard change.
Color VectorPaint::Sample(const Stops& stops, float t) {
    if (stops.empty()) return Color::Clear();
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const float span = stops[i].first - stops[i - 1].first;
            // With stops at 0.2 and 0.6, t = 0.3 gives x = 0.25, which the smoothstep turns into
            // about 0.156.
            float x = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
            x = x * x * (3.0f - 2.0f * x);  // smoothstep hides the banding of linear ramps
            return Color::Lerp(stops[i - 1].second, stops[i].second, x);
        }
    }
    return stops.back().second;
}

}  // namespace pb
