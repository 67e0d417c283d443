#pragma once
// A uniform Catmull-Rom spline through a growing list of control points, measured by arc
// length so that callers can ask for the point and direction at a distance from the start.
// Segment i runs from nodes[i + 1] to nodes[i + 2], shaped by nodes[i] and nodes[i + 3]; its
// 11 sub-knots and end distance live on nodes[i + 2]. Distances are the chord lengths
// between consecutive sub-knots.

#include <array>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

class Spline {
  public:
    static constexpr int NbSubSegmentPerSegment = 10;
    static constexpr int MinimumKnotNb = 4;
    static constexpr int FirstSegmentKnotIndex = 2;
    static constexpr int NbSubKnots = NbSubSegmentPerSegment + 1;

    struct subNode {
        float distanceFromStart = 0;
        Vec3 position;
        /// Unit length, or zero where the curve does not move.
        Vec3 tangent;
    };

    /// One control point.
    class Node {
      public:
        static constexpr float kUnmeasured = -0.3f;

        Node() = default;
        explicit Node(Vec3 position_) : position(position_) {}
        void Invalidate() { distanceFromStart = kUnmeasured; }

        Vec3 position;
        /// Distance from the start of segment 0 to the end of the segment ending here.
        float distanceFromStart = kUnmeasured;
        /// Sub-knots of the segment that ends at this node.
        std::array<subNode, NbSubKnots> subNodes{};
    };

    /// A point between sub-knots A and B of a segment, at `lerpRatio` from A.
    struct Marker {
        int segmentIndex = 0;
        int subKnotAIndex = 0;
        int subKnotBIndex = 1;
        float lerpRatio = 0;
    };

    /// Callers fill and edit the control points directly, then re-measure.
    std::vector<Node> nodes;

    int NbSegments() const;
    /// Removes every node (the storage is kept for the next path).
    void Clear() { nodes.clear(); }

    /// Measures the segments from `fromSegmentIndex` to `toSegmentIndex` inclusive, clamped
    /// to the existing ones. Earlier segments keep their measurement, which the first
    /// measured segment continues from.
    void Parametrize(int fromSegmentIndex, int toSegmentIndex);
    void Parametrize();

    /// End distance of the last segment; 0 without segments or while it is unmeasured.
    float Length() const;
    float GetSegmentDistanceFromStart(int i) const;
    const std::array<subNode, NbSubKnots>& GetSegmentSubKnots(int i) const;

    /// Fills `result` with the point at `distance`, searching forward from `from`'s segment
    /// (from segment 0 when null). Distances at or below 0 and at or beyond the length land
    /// on the ends. False, with `result` untouched, when there is no segment.
    bool PlaceMarker(Marker& result, float distance, const Marker* from = nullptr) const;
    /// Moves `marker` forward to `distance`, searching from its current segment.
    void MoveMarker(Marker& marker, float distance) const;
    Vec3 GetPosition(const Marker& marker) const;
    /// The blend of the two sub-knot tangents (not normalised again).
    Vec3 GetTangent(const Marker& marker) const;
    Vec3 FindPositionFromDistance(float distance) const;
    Vec3 FindTangentFromDistance(float distance) const;

    Vec3 GetPositionOnSegment(int segmentIndex, float t) const;
    /// Unit direction at `t`, or zero where the derivative (nearly) vanishes.
    Vec3 GetTangentOnSegment(int segmentIndex, float t) const;
    /// Length of the polyline through the segment from parameter `from` to `to` in steps of
    /// 0.1 (both clamped to 0..1).
    float CalcSegmentLen(int segmentIndex, float from, float to) const;

    static Vec3 FindSplinePoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);
    static Vec3 FindSplineTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);
    /// Normalised tangent x normal.
    static Vec3 CalcBinormal(Vec3 tangent, Vec3 normal);
    static float Epsilon() { return 0.1f; }

  private:
    const Node& SegmentEnd(int segmentIndex) const {
        return nodes[static_cast<std::size_t>(segmentIndex + FirstSegmentKnotIndex)];
    }
};

}  // namespace pb
