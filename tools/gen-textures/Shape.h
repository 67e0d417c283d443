#pragma once
// Shapes as signed distance functions (negative inside), in the drawing units of a recipe.
// Distances give anti-aliasing for free: the canvas turns the distance at a pixel centre
// into the pixel's coverage.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/vector/VectorPicture.h"

namespace pb::gentextures {

/// Axis-aligned box that contains every point where a shape may cover.
struct Bounds {
    Vec2 min;
    Vec2 max;

    Bounds Grown(float by) const { return {{min.x - by, min.y - by}, {max.x + by, max.y + by}}; }
    static Bounds Union(const Bounds& a, const Bounds& b);
    static Bounds Intersection(const Bounds& a, const Bounds& b);
};

class Shape {
  public:
    using Distance = std::function<float(Vec2)>;

    Shape(Distance distance, Bounds bounds) : distance_(std::move(distance)), bounds_(bounds) {}

    float operator()(Vec2 p) const { return distance_(p); }
    const Bounds& bounds() const { return bounds_; }
    /// The same shape as outlines for the vector picture file; null for shapes that have no
    /// such form (rings, offsets, transforms, unions of cut shapes).
    const VectorShape* vector() const { return vector_.get(); }
    /// Unit outward normal by central differences; for shading bevels and rims.
    Vec2 Normal(Vec2 p) const;

    static Shape Circle(Vec2 centre, float radius);
    static Shape Ellipse(Vec2 centre, Vec2 radii);
    /// Rectangle with corners rounded by `radius` (clamped to half the shorter side).
    static Shape RoundedRect(Vec2 centre, Vec2 halfSize, float radius);
    /// A line from `a` to `b` with round ends, `radius` thick on each side.
    static Shape Capsule(Vec2 a, Vec2 b, float radius);
    /// Any simple polygon, convex or not (even-odd inside test, exact distance).
    static Shape Polygon(std::vector<Vec2> points);
    /// A ring of `width` centred on the circle of `radius`.
    static Shape Ring(Vec2 centre, float radius, float width);
    /// Part of a ring from angle `from` to `to` (degrees, clockwise on screen from +x), with
    /// round caps.
    static Shape Arc(Vec2 centre, float radius, float width, float from, float to);
    /// A star of `points` tips; rotation 0 puts a tip straight up.
    static Shape Star(Vec2 centre, int points, float outer, float inner, float rotation = 0);

    Shape Union(const Shape& other) const;
    Shape Intersect(const Shape& other) const;
    Shape Subtract(const Shape& other) const;
    /// Grows (positive) or shrinks (negative) the shape by `amount`.
    Shape Offset(float amount) const;
    /// Rotates by `degrees` (clockwise on screen) and scales by `scale` about `pivot`.
    Shape Transformed(Vec2 pivot, float degrees, Vec2 scale = {1, 1}) const;
    Shape Translated(Vec2 by) const;
    /// The same shape whose vector form is the polygon `points`: a curve sampled finer than
    /// its distance function needs at the picture's own size, for drawings far larger.
    Shape WithOutline(std::vector<Vec2> points) const;

  private:
    Shape WithVector(VectorShape v) &&;
    /// The parts of a shape that is a plain union of outlines, else null.
    const std::vector<VectorPrimitive>* PlainParts() const;

    Distance distance_;
    Bounds bounds_;
    std::shared_ptr<const VectorShape> vector_;
};

}  // namespace pb::gentextures
