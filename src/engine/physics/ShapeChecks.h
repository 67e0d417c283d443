#pragma once
// Geometry rules that Box2D asserts on, checked before any shape reaches it. Shared by the
// content loaders (which report a problem) and the shape builder (which skips the shape).

#include <optional>
#include <span>
#include <string>

#include "engine/math/Vector.h"

namespace pb {

/// Box2D's linear slop: neighbouring points closer than this are one point to it.
inline constexpr float kMinPointDistance = 0.005f;
inline constexpr int kMaxPolygonPoints = 8;

/// Whether two neighbouring points are far enough apart for Box2D.
bool FarEnough(Vec2 a, Vec2 b);
/// Problem text, or nothing when the points make a valid open chain or loop.
std::optional<std::string> CheckChain(std::span<const Vec2> points, bool loop);
/// The same for a polyline of separate segments.
std::optional<std::string> CheckEdges(std::span<const Vec2> points);
/// 3 to 8 points of a strictly convex polygon of either winding.
std::optional<std::string> CheckPolygon(std::span<const Vec2> points);

}  // namespace pb
