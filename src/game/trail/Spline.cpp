/*
 * Turns the control points into a table of measured sub-knots and answers distance queries from
 * that table. Parametrize fills it; PlaceMarker then finds the two sub-knots around a distance,
 * and GetPosition and GetTangent blend between them. After nodes are edited, the affected segments
 * must be measured again before any distance query, or the answers describe the old curve.
 * GetPositionOnSegment and GetTangentOnSegment skip the table and evaluate the control points
 * directly.
 */
#include "game/trail/Spline.h"

#include <algorithm>

namespace pb {

namespace {

constexpr float kSubStep = 1.0f / Spline::NbSubSegmentPerSegment;

// Shorter vectors count as no direction at all.
Vec3 NormalizedOrZero(Vec3 v) {
    // Coinciding control points give a zero derivative; the threshold avoids dividing by a length
    // of zero or nearly zero.
    float len = v.Length();
    return len > 1e-5f ? v / len : Vec3{};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Four nodes make one segment, five make two. The size is cast before subtracting because an
// unsigned value would wrap below three nodes.
int Spline::NbSegments() const { return std::max(0, static_cast<int>(nodes.size()) - 3); }

void Spline::Parametrize(int fromSegmentIndex, int toSegmentIndex) {
    if (static_cast<int>(nodes.size()) < MinimumKnotNb) return;
    int first = std::max(0, fromSegmentIndex);
    // Exclusive end, added in long long so that a huge toSegmentIndex cannot overflow. With 10
    // nodes there are 7 segments, so a request for 4 to 9 measures 4, 5 and 6.
    int end = static_cast<int>(
        std::min<long long>(static_cast<long long>(toSegmentIndex) + 1, NbSegments()));
    if (first >= end) return;

    // Continues from the stored end of the segment before, which must therefore be measured
    // already; its unmeasured marker value would be carried into every distance that follows.
    float distance = first == 0 ? 0.0f : GetSegmentDistanceFromStart(first - 1);
    for (int s = first; s < end; ++s) {
        Node& node = nodes[static_cast<std::size_t>(s + FirstSegmentKnotIndex)];
        for (int i = 0; i < NbSubKnots; ++i) {
            float t = static_cast<float>(i) * kSubStep;
            // For i = 0 both ends clamp to 0 and the length is 0, so the first sub-knot repeats
            // the distance at which the previous segment ended. Each later pass adds one chord.
            distance += CalcSegmentLen(s, static_cast<float>(i - 1) * kSubStep, t);
            node.subNodes[static_cast<std::size_t>(i)] = {distance, GetPositionOnSegment(s, t),
                                                          GetTangentOnSegment(s, t)};
        }
        node.distanceFromStart = distance;
    }
}

void Spline::Parametrize() { Parametrize(0, NbSegments() - 1); }

float Spline::Length() const {
    int n = NbSegments();
    if (n == 0) return 0;
    // An unmeasured last node holds a negative distance, which is raised to 0 here.
    return std::max(0.0f, GetSegmentDistanceFromStart(n - 1));
}

float Spline::GetSegmentDistanceFromStart(int i) const { return SegmentEnd(i).distanceFromStart; }

const std::array<Spline::subNode, Spline::NbSubKnots>& Spline::GetSegmentSubKnots(int i) const {
    return SegmentEnd(i).subNodes;
}

bool Spline::PlaceMarker(Marker& result, float distance, const Marker* from) const {
    int n = NbSegments();
    if (n == 0) return false;
    // Tested before the length, so a spline of zero length puts a distance of 0 at its start.
    if (distance <= 0) {
        result = {0, 0, 1, 0};
        return true;
    }
    if (distance >= Length()) {
        // The last pair of sub-knots, 9 and 10, fully at the second one.
        result = {n - 1, NbSubKnots - 2, NbSubKnots - 1, 1};
        return true;
    }
    // The search only goes forward, so `from` must not lie in a later segment than the distance.
    // Its index is read before `result` is written, which lets MoveMarker pass the same marker as
    // both.
    int segment = from ? std::max(0, from->segmentIndex) : 0;
    while (segment < n && GetSegmentDistanceFromStart(segment) < distance) ++segment;
    // Measurements consistent with the length always find a segment and a sub-knot pair.
    if (segment >= n) return true;
    const auto& sub = GetSegmentSubKnots(segment);
    int a = 0;
    while (a + 1 < NbSubKnots && sub[static_cast<std::size_t>(a + 1)].distanceFromStart < distance)
        ++a;
    if (a + 1 >= NbSubKnots) return true;
    float da = sub[static_cast<std::size_t>(a)].distanceFromStart;
    float db = sub[static_cast<std::size_t>(a + 1)].distanceFromStart;
    // With consistent measurements and a search begun early enough, distance is above da and at
    // most db, so the divisor is positive. For da 2.0, db 2.5 and distance 2.2 the ratio is 0.4.
    result = {segment, a, a + 1, (distance - da) / (db - da)};
    return true;
}

void Spline::MoveMarker(Marker& marker, float distance) const {
    PlaceMarker(marker, distance, &marker);
}

Vec3 Spline::GetPosition(const Marker& marker) const {
    if (NbSegments() == 0) return {};
    const auto& sub = GetSegmentSubKnots(marker.segmentIndex);
    return Vec3::Lerp(sub[static_cast<std::size_t>(marker.subKnotAIndex)].position,
                      sub[static_cast<std::size_t>(marker.subKnotBIndex)].position,
                      marker.lerpRatio);
}

Vec3 Spline::GetTangent(const Marker& marker) const {
    if (NbSegments() == 0) return {};
    const auto& sub = GetSegmentSubKnots(marker.segmentIndex);
    return Vec3::Lerp(sub[static_cast<std::size_t>(marker.subKnotAIndex)].tangent,
                      sub[static_cast<std::size_t>(marker.subKnotBIndex)].tangent,
                      marker.lerpRatio);
}

Vec3 Spline::FindPositionFromDistance(float distance) const {
    // A fresh marker means a search from segment 0 on every call; for a series of rising
    // distances, MoveMarker on a kept marker repeats less work.
    Marker marker;
    if (!PlaceMarker(marker, distance)) return {};
    return GetPosition(marker);
}

Vec3 Spline::FindTangentFromDistance(float distance) const {
    Marker marker;
    if (!PlaceMarker(marker, distance)) return {};
    return GetTangent(marker);
}

Vec3 Spline::GetPositionOnSegment(int segmentIndex, float t) const {
    // The index is not checked: nodes i to i + 3 must exist. At t = 0 the result is nodes[i + 1],
    // at t = 1 it is nodes[i + 2].
    auto i = static_cast<std::size_t>(segmentIndex);
    return FindSplinePoint(nodes[i].position, nodes[i + 1].position, nodes[i + 2].position,
                           nodes[i + 3].position, t);
}

Vec3 Spline::GetTangentOnSegment(int segmentIndex, float t) const {
    auto i = static_cast<std::size_t>(segmentIndex);
    return NormalizedOrZero(FindSplineTangent(nodes[i].position, nodes[i + 1].position,
                                              nodes[i + 2].position, nodes[i + 3].position, t));
}

float Spline::CalcSegmentLen(int segmentIndex, float from, float to) const {
    from = Clamp01(from);
    to = Clamp01(to);
    Vec3 previous = GetPositionOnSegment(segmentIndex, from);
    float length = 0;
    // Half a step of slack so that rounding of the running parameter keeps the last chord.
    for (float t = from + kSubStep; t < to + kSubStep * 0.5f; t += kSubStep) {
        Vec3 point = GetPositionOnSegment(segmentIndex, t);
        length += Vec3::Distance(previous, point);
        previous = point;
    }
    return length;
}

Vec3 Spline::FindSplinePoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    // On a line with points at 0, 1, 2 and 3, the t2 and t3 terms cancel and t = 0.5 gives 0.5 *
    // (2 + 1) = 1.5.
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 Spline::FindSplineTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    // The derivative of FindSplinePoint by t, with its factor 0.5 multiplied in; a change to one
    // formula needs the same change in the other.
    return 0.5f * (p2 - p0) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
           1.5f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * (t * t);
}

Vec3 Spline::CalcBinormal(Vec3 tangent, Vec3 normal) {
    // Zero when the tangent is zero or parallel to the normal, since the cross product then
    // vanishes.
    return NormalizedOrZero(Vec3::Cross(tangent, normal));
}

}  // namespace pb
