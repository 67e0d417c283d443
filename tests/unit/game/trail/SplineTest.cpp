/*
 * Checks a curve through control nodes and the distance table laid over it. Each segment is shaped
 * by four consecutive nodes and runs between the middle two, so n nodes give n - 3 segments.
 * Parametrize has to run before distances, markers and length mean anything; it fills sub-knots
 * that markers then interpolate between. Most cases use evenly spaced nodes on a line, where the
 * right answers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "game/trail/Spline.h"

namespace pb {
namespace {

// Compares each axis by itself, so a failure names the axis that is off; callers raise eps where
// float error is larger.
void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Nodes sit on the x axis at 0, step, 2 * step and so on. The first and last only shape the curve:
// Straight(6) runs from x = 1 to x = 4.
Spline Straight(int count, float step = 1) {
    Spline s;
    for (int i = 0; i < count; ++i) s.nodes.emplace_back(Vec3{step * static_cast<float>(i), 0, 0});
    return s;
}

// With all nodes in one place every chord is zero. Tangents must come out as zero vectors, and a
// marker must still be placed, without a division by the zero length.
TEST(Spline, FiveEqualNodesMeasureNothing) {
    Spline s;
    for (int i = 0; i < 5; ++i) s.nodes.emplace_back(Vec3{3, -2, 1});
    s.Parametrize();
    EXPECT_EQ(s.NbSegments(), 2);
    for (int seg = 0; seg < 2; ++seg) {
        EXPECT_EQ(s.GetSegmentDistanceFromStart(seg), 0.0f);
        for (const Spline::subNode& sub : s.GetSegmentSubKnots(seg)) {
            EXPECT_EQ(sub.distanceFromStart, 0.0f);
            ExpectNear(sub.position, {3, -2, 1});
            EXPECT_EQ(sub.tangent, Vec3());
        }
    }
    EXPECT_EQ(s.Length(), 0.0f);
    Spline::Marker m;
    ASSERT_TRUE(s.PlaceMarker(m, 0.5f));
    ExpectNear(s.GetPosition(m), {3, -2, 1});
}

TEST(Spline, StraightFourNodesGiveOneUnitSegment) {
    Spline s = Straight(4);
    s.Parametrize();
    ASSERT_EQ(s.NbSegments(), 1);
    // Sub-knots split the segment into tenths: index 0 is its start at x = 1, index 5 the middle
    // and index 10 the end at x = 2.
    const auto& sub = s.GetSegmentSubKnots(0);
    ExpectNear(sub[0].position, {1, 0, 0});
    ExpectNear(sub[5].position, {1.5f, 0, 0});
    ExpectNear(sub[10].position, {2, 0, 0});
    for (int i = 0; i < Spline::NbSubKnots; ++i) {
        EXPECT_NEAR(sub[static_cast<std::size_t>(i)].distanceFromStart,
                    0.1f * static_cast<float>(i), 1e-5f);
        ExpectNear(sub[static_cast<std::size_t>(i)].tangent, {1, 0, 0});
    }
    EXPECT_NEAR(s.Length(), 1.0f, 1e-5f);
    // Distance 0.25 falls halfway between sub-knots 2 and 3, at x = 1.2 and 1.3, which gives 1.25.
    ExpectNear(s.FindPositionFromDistance(0.25f), {1.25f, 0, 0});
    ExpectNear(s.FindTangentFromDistance(0.25f), {1, 0, 0});
}

TEST(Spline, CurvePassesThroughItsInnerControlPoints) {
    Vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 1, 1}, p3{4, 4, 0};
    ExpectNear(Spline::FindSplinePoint(p0, p1, p2, p3, 0), p1);
    ExpectNear(Spline::FindSplinePoint(p0, p1, p2, p3, 1), p2);
    // The derivative at the ends is half the chord of the neighbours.
    ExpectNear(Spline::FindSplineTangent(p0, p1, p2, p3, 0), (p2 - p0) * 0.5f);
    // Here the neighbours of p2 are p1 and p3, so the expected tangent is (3, 2, 0) * 0.5 = (1.5,
    // 1, 0).
    ExpectNear(Spline::FindSplineTangent(p0, p1, p2, p3, 1), (p3 - p1) * 0.5f);
    // A numeric derivative agrees with the formula in the middle.
    float h = 1e-3f;
    // Subtracting two nearly equal floats and dividing by 0.002 magnifies rounding, hence the wide
    // tolerance below.
    Vec3 numeric = (Spline::FindSplinePoint(p0, p1, p2, p3, 0.4f + h) -
                    Spline::FindSplinePoint(p0, p1, p2, p3, 0.4f - h)) /
                   (2 * h);
    ExpectNear(Spline::FindSplineTangent(p0, p1, p2, p3, 0.4f), numeric, 2e-2f);
}

TEST(Spline, MarkersClampToTheEnds) {
    Spline s = Straight(6);  // three unit segments from x 1 to x 4
    s.Parametrize();
    ASSERT_NEAR(s.Length(), 3.0f, 1e-4f);
    // The marker starts with stale values in all four fields, so the checks show that placing it
    // overwrites each of them.
    Spline::Marker m{1, 4, 5, 0.5f};
    ASSERT_TRUE(s.PlaceMarker(m, -2.0f));
    EXPECT_EQ(m.segmentIndex, 0);
    EXPECT_EQ(m.subKnotAIndex, 0);
    EXPECT_EQ(m.subKnotBIndex, 1);
    EXPECT_EQ(m.lerpRatio, 0.0f);
    ExpectNear(s.GetPosition(m), {1, 0, 0});

    // Past the end the marker stops on the last pair of sub-knots with ratio 1, not on a pair
    // beginning at index 10, which would have no partner.
    ASSERT_TRUE(s.PlaceMarker(m, 50.0f));
    EXPECT_EQ(m.segmentIndex, 2);
    EXPECT_EQ(m.subKnotAIndex, 9);
    EXPECT_EQ(m.subKnotBIndex, 10);
    EXPECT_EQ(m.lerpRatio, 1.0f);
    ExpectNear(s.GetPosition(m), {4, 0, 0});
}

TEST(Spline, MarkerBetweenSubKnotsAndMovingForward) {
    Spline s = Straight(6);
    s.Parametrize();
    Spline::Marker m;
    // Segment 1 covers distances 1 to 2. 1.37 lies 0.37 into it, between sub-knots 3 and 4 at
    // ratio 0.7, and x is 2.37 because the curve starts at x = 1.
    ASSERT_TRUE(s.PlaceMarker(m, 1.37f));
    EXPECT_EQ(m.segmentIndex, 1);
    EXPECT_EQ(m.subKnotAIndex, 3);
    EXPECT_EQ(m.subKnotBIndex, 4);
    EXPECT_NEAR(m.lerpRatio, 0.7f, 1e-3f);
    ExpectNear(s.GetPosition(m), {2.37f, 0, 0}, 1e-4f);
    // The argument is a distance from the start, not a step: the marker ends at 2.51, which is x =
    // 3.51.
    s.MoveMarker(m, 2.51f);
    EXPECT_EQ(m.segmentIndex, 2);
    EXPECT_EQ(m.subKnotAIndex, 5);
    ExpectNear(s.GetPosition(m), {3.51f, 0, 0}, 1e-4f);
    // A distance on a sub-knot lies at the end of the pair before it.
    ASSERT_TRUE(s.PlaceMarker(m, s.GetSegmentSubKnots(0)[4].distanceFromStart));
    EXPECT_EQ(m.subKnotAIndex, 3);
    EXPECT_NEAR(m.lerpRatio, 1.0f, 1e-6f);
}

// The segment count stays at 0 for fewer than three nodes instead of going negative, and the
// lookups answer with a zero vector.
TEST(Spline, TooFewNodesHaveNoSegment) {
    for (int count = 0; count <= 3; ++count) {
        Spline s = Straight(count);
        s.Parametrize();
        EXPECT_EQ(s.NbSegments(), 0);
        EXPECT_EQ(s.Length(), 0.0f);
        Spline::Marker m{3, 4, 5, 0.5f};
        EXPECT_FALSE(s.PlaceMarker(m, 1.0f));
        EXPECT_EQ(m.segmentIndex, 3);  // untouched
        EXPECT_EQ(s.GetPosition(m), Vec3());
        EXPECT_EQ(s.FindPositionFromDistance(1.0f), Vec3());
        EXPECT_EQ(s.FindTangentFromDistance(1.0f), Vec3());
    }
}

TEST(Spline, ParametrizeOutOfRangeMeasuresNothing) {
    Spline s = Straight(7);  // 4 segments
    // The last segment is 3, so a range that begins at 5 holds no segment and leaves each one
    // marked as unmeasured.
    s.Parametrize(5, 9);
    for (int seg = 0; seg < 4; ++seg)
        EXPECT_EQ(s.GetSegmentDistanceFromStart(seg), Spline::Node::kUnmeasured);
    EXPECT_EQ(s.Length(), 0.0f);  // an unmeasured last segment counts as 0
    s.Parametrize(2, 100);        // clamped to the last segment
    EXPECT_EQ(s.GetSegmentDistanceFromStart(1), Spline::Node::kUnmeasured);
    EXPECT_NE(s.GetSegmentDistanceFromStart(3), Spline::Node::kUnmeasured);
}

TEST(Spline, IncrementalMeasuringContinuesFromTheKeptSegments) {
    Spline s = Straight(6, 2.0f);
    s.Parametrize();
    // The stored distance belongs to the segment's end, which is why it equals the first sub-knot
    // of segment 2 below.
    float before = s.GetSegmentDistanceFromStart(1);
    // Move the last point and append one, then re-measure only the last two segments.
    s.nodes.back().position = {10, 3, 0};
    s.nodes.emplace_back(Vec3{12, 5, 0});
    // The moved node 5 shapes segments 2 and 3, while segment 1 uses nodes 1 to 4. Re-measuring
    // the last two is therefore enough, and they build on the kept distance.
    s.Parametrize(s.NbSegments() - 2, s.NbSegments() - 1);
    EXPECT_EQ(s.GetSegmentDistanceFromStart(1), before);
    EXPECT_EQ(s.GetSegmentSubKnots(2)[0].distanceFromStart, before);

    Spline full = s;
    full.Parametrize();
    EXPECT_NEAR(s.Length(), full.Length(), 1e-5f);
    EXPECT_GT(s.Length(), s.GetSegmentDistanceFromStart(2));
}

// The length is computed from the nodes directly, with no Parametrize call. Segment 0 runs from
// (0, 0) to (1, 1), so its chord is the square root of 2.
TEST(Spline, SegmentLengthSumsChordsBetweenParameters) {
    Spline s;
    for (Vec3 p : {Vec3{0, 0}, Vec3{0, 0}, Vec3{1, 1}, Vec3{2, 0}, Vec3{2, 0}})
        s.nodes.emplace_back(p);
    float whole = s.CalcSegmentLen(0, 0, 1);
    float sum = 0;
    for (int i = 1; i <= 10; ++i)
        sum += s.CalcSegmentLen(0, 0.1f * static_cast<float>(i - 1), 0.1f * static_cast<float>(i));
    EXPECT_NEAR(whole, sum, 1e-5f);
    EXPECT_GT(whole, std::sqrt(2.0f));  // a curve is longer than its chord
    // Parameters are clamped to 0 to 1: -0.1 to 0 shrinks to nothing, and -5 to 5 becomes the
    // whole segment.
    EXPECT_EQ(s.CalcSegmentLen(0, -0.1f, 0), 0.0f);
    EXPECT_NEAR(s.CalcSegmentLen(0, -5, 5), whole, 1e-6f);
}

TEST(Spline, BinormalIsTheNormalisedCrossProduct) {
    // The raw product is (0, -2, 0), scaled to length 1; the argument order decides the sign. A
    // zero vector stays zero instead of being divided by its length.
    ExpectNear(Spline::CalcBinormal({2, 0, 0}, {0, 0, 1}), {0, -1, 0});
    ExpectNear(Spline::CalcBinormal({0, 3, 0}, {0, 0, 1}), {1, 0, 0});
    EXPECT_EQ(Spline::CalcBinormal({}, {0, 0, 1}), Vec3());
    EXPECT_EQ(Spline::Epsilon(), 0.1f);
}

}  // namespace
}  // namespace pb
