/*
 * Drops and rolls balls on the collider shapes and judges each shape by where the ball ends up.
 * Two parameterised groups cover fast balls against thin shapes and the solid side of a chain. The
 * rolling tests run one slope twice, as a single chain and as separate edges, and compare how
 * smoothly the ball moves. The remaining tests cover a polygon's slanted top and colliders that
 * drop out of the world, by scale or by being disabled, and come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Log.h"

namespace pb {
namespace {

using test::PhysicsScene;

enum class Thin { Edge, Chain, Box };

struct BulletCase {
    Thin kind;
    float speed;
};

// Each case pairs a thin shape with a downward speed. At 119 units per second a step covers almost
// 2 units, about ten times the ball's diameter, so a check of end positions alone could miss the
// shape.
class BulletBall : public ::testing::TestWithParam<BulletCase> {};

TEST_P(BulletBall, DroppedFastOntoAThinEdgeNeverPassesThrough) {
    const BulletCase& c = GetParam();
    PhysicsScene s;
    GameObject& ground = s.scene.CreateObject("Ground");
    switch (c.kind) {
        case Thin::Edge:
            ground.AddComponent<EdgeCollider2D>().SetPoints({{-5, 0}, {5, 0}});
            break;
        case Thin::Chain:
            ground.AddComponent<ChainCollider2D>().SetPoints({{-5, 0}, {0, 0}, {5, 0}});
            break;
        case Thin::Box:
            // Half the thickness below zero puts the top at y = 0, so the heights checked at the
            // end hold for the three kinds alike.
            ground.transform().SetPosition({0, -0.005f, 0});
            ground.AddComponent<BoxCollider2D>().SetSize({10, 0.01f});
            break;
    }
    // Off the grid of the steps, so no frame starts exactly on the edge.
    GameObject& ball = s.Ball({0.3f, 7.77f}, 0.1f);
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetBullet(true);
    rb.SetVelocity({0, -c.speed});
    // Starts above the ball's highest point, so the first frame replaces it. The lowest height is
    // kept over the run because a ball that went through and was pushed back would look right at
    // the end.
    float lowest = 100;
    for (int i = 0; i < 120; ++i) {
        s.Frames(1);
        lowest = std::min(lowest, ball.transform().position().y);
    }
    // The radius is 0.1, so the centre may sink 0.01 into the edge and no more.
    EXPECT_GT(lowest, 0.09f) << "speed " << c.speed;
    EXPECT_NEAR(ball.transform().position().y, 0.1f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, BulletBall,
                         ::testing::Values(BulletCase{Thin::Edge, 40}, BulletCase{Thin::Edge, 119},
                                           BulletCase{Thin::Edge, 500},
                                           BulletCase{Thin::Chain, 119},
                                           BulletCase{Thin::Chain, 500},
                                           BulletCase{Thin::Box, 119}));

// Box2D sweeps against static shapes anyway; the bullet flag is what stops a fast ball from
// tunnelling through a thin body that moves itself.
TEST(BulletBall, TheFlagMattersAgainstAThinMovingBody) {
    // Returns the lowest height of the ball relative to the plank, which is free to move and is
    // pushed a little by the hit.
    auto lowestAfterHit = [](bool bullet) {
        PhysicsScene s;
        s.world().SetGravity({0, 0});
        GameObject& plank = s.scene.CreateObject("Plank");
        auto& prb = plank.AddComponent<Rigidbody2D>();
        // Heavy enough that a ball of mass 1 at speed 100 hardly moves it.
        prb.SetMass(1000);
        plank.AddComponent<BoxCollider2D>().SetSize({10, 0.02f});
        GameObject& ball = s.Ball({0.3f, 5.55f}, 0.1f);
        auto& rb = *ball.GetComponent<Rigidbody2D>();
        rb.SetBullet(bullet);
        rb.SetVelocity({0, -100});
        float lowest = 100;
        for (int i = 0; i < 20; ++i) {
            s.Frames(1);
            lowest =
                std::min(lowest, ball.transform().position().y - plank.transform().position().y);
        }
        return lowest;
    };
    EXPECT_GT(lowestAfterHit(true), 0.09f);
    // A step covers 100 / 60 = 1.67 units. From 5.55 the ball is at about 0.55 after three steps
    // and at -1.12 after four, clear of the plank both times, so without the flag it flies on.
    EXPECT_LT(lowestAfterHit(false), -1.0f);
}

/// Rolls a ball down a straight slope made of many segments and reports the largest speed
/// across the slope (a hop over a seam) and the largest drop of speed along it between frames.
struct RollReport {
    float maxAcross = 0;
    float maxDrop = 0;
    // Final position measured along the slope. It shows that the ball really rolled, as one that
    // got stuck could also report small bumps.
    float travelled = 0;
};

// Builds the strip as one chain or as separate edges over the same points, so a difference between
// the two reports comes from the seams alone.
RollReport RollOverSeams(bool chain) {
    PhysicsScene s;
    const float angle = -0.2f;  // radians, downhill to the right
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    // A quarter turn to the left of the direction, so it points away from the slope on its upper
    // side.
    const Vec2 up{-dir.y, dir.x};
    std::vector<Vec2> points;
    // 400 segments of 0.1 along the slope, from 2 before the ball's start to 38 after it.
    for (int i = 0; i <= 400; ++i) points.push_back(dir * (i * 0.1f - 2));
    GameObject& ground = s.scene.CreateObject("Ground");
    if (chain) {
        ground.AddComponent<ChainCollider2D>().SetPoints(points);
    } else {
        // The same strip as separate two-sided pieces, each a collider of its own.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            GameObject& piece = s.scene.CreateObject("Piece", &ground.transform());
            piece.AddComponent<EdgeCollider2D>().SetPoints({points[i], points[i + 1]});
        }
    }
    GameObject& ball = s.Ball({0, 0}, 0.25f);
    // One radius out from the surface at the origin: the ball starts touching the slope, so no
    // landing shows up in the report.
    ball.transform().SetPosition({up.x * 0.25f, up.y * 0.25f, 0});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    // Already rolling, so friction has no sliding to take out of the speed.
    rb.SetAngularDrag(0);
    rb.SetVelocity(dir * 3);
    // Rolling without slipping needs speed / radius = 3 / 0.25 = 12 radians per second, about
    // 687.5 degrees. The sign is negative because a ball rolling to the right turns clockwise.
    rb.SetAngularVelocity(-3 / 0.25f * 57.29578f);
    RollReport r;
    float lastAlong = Vec2::Dot(rb.velocity(), dir);
    for (int i = 0; i < 240; ++i) {
        s.Frames(1);
        Vec2 v = rb.velocity();
        float along = Vec2::Dot(v, dir);
        r.maxAcross = std::max(r.maxAcross, std::fabs(Vec2::Dot(v, up)));
        // Positive only when the ball slowed down since the last frame; a gain in speed leaves the
        // maximum alone.
        r.maxDrop = std::max(r.maxDrop, lastAlong - along);
        lastAlong = along;
    }
    r.travelled = Vec2::Dot(ball.transform().position().xy(), dir);
    return r;
}

TEST(ChainCollider2D, ABallRollsOverManySeamsWithoutBumps) {
    RollReport r = RollOverSeams(true);
    // Four seconds at the starting speed of 3 would give 12, so the ball must also have gained
    // speed on the way.
    EXPECT_GT(r.travelled, 15);
    EXPECT_LT(r.maxAcross, 0.01f);
    EXPECT_LT(r.maxDrop, 1e-3f);  // a ball rolling downhill only speeds up
}

TEST(ChainCollider2D, SeparatePiecesCatchTheBallAtTheSeams) {
    // Shows what the ghost vertices fix: the same strip without them bumps the ball.
    RollReport r = RollOverSeams(false);
    // A seam can lift the ball or slow it down, so either sign is enough.
    EXPECT_GT(std::max(r.maxAcross, r.maxDrop), 0.05f);
}

struct SideCase {
    std::vector<Vec2> points;
    bool loop;
    float scaleX;
    bool holdsFromAbove;
};

class ChainSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(ChainSide, CollidesOnTheLeftOfItsDirectionOrOutsideALoop) {
    const SideCase& c = GetParam();
    PhysicsScene s;
    GameObject& ground = s.scene.CreateObject("Ground");
    ground.transform().SetLocalScale({c.scaleX, 1, 1});
    auto& chain = ground.AddComponent<ChainCollider2D>();
    chain.SetLoop(c.loop);
    chain.SetPoints(c.points);
    // The whole strip is one shape, however many points it has.
    EXPECT_EQ(chain.shapeCount(), 1);
    GameObject& ball = s.Ball({0.1f, 2});
    s.Frames(120);
    if (c.holdsFromAbove) {
        EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    } else {
        EXPECT_LT(ball.transform().position().y, -2);
    }
}

// The second case lists the first one's points from right to left, which turns the solid side down
// and lets the ball fall through. The first two loops are one rectangle wound in opposite
// directions; both hold the ball, so the winding of a loop does not matter, nor does mirroring it
// in the last case.
INSTANTIATE_TEST_SUITE_P(
    Physics, ChainSide,
    ::testing::Values(SideCase{{{-3, 0}, {0, 0}, {3, 0}}, false, 1, true},
                      SideCase{{{3, 0}, {0, 0}, {-3, 0}}, false, 1, false},
                      // Mirrored, the strip keeps its solid side up.
                      SideCase{{{-3, 0}, {0, 0}, {3, 0}}, false, -1, true},
                      SideCase{{{-3, -1}, {3, -1}, {3, 0}, {-3, 0}}, true, 1, true},
                      SideCase{{{-3, 0}, {3, 0}, {3, -1}, {-3, -1}}, true, 1, true},
                      SideCase{{{-3, 0}, {3, 0}, {3, -1}, {-3, -1}}, true, -1, true}));

TEST(PolygonCollider2D, HoldsABallOnItsSlantedTop) {
    PhysicsScene s;
    GameObject& ramp = s.scene.CreateObject("Ramp");
    ramp.AddComponent<PolygonCollider2D>().SetPoints({{-3, -1}, {3, -1}, {3, 0}, {-3, 1}});
    GameObject& ball = s.Ball({0, 3});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    float topAt0 = 0.5f;
    s.Frames(30);
    // Landed and rolling right, down the slant, above its surface.
    s.Frames(30);
    float x = ball.transform().position().x;
    EXPECT_GT(x, 0.1f);
    // The top runs from (-3, 1) to (3, 0): it is 0.5 high at x = 0 and drops by 1/6 per unit.
    float top = topAt0 - x / 6;
    EXPECT_GT(ball.transform().position().y, top);
    // A resting centre is about 0.25 above the surface; the rest of the 0.4 leaves room for a
    // small bounce.
    EXPECT_LT(ball.transform().position().y, top + 0.4f);
    EXPECT_GT(rb.velocity().x, 0);
}

TEST(Collider2D, AShapeTooSmallAtItsScaleIsLeftOutUntilItGrows) {
    PhysicsScene s;
    LogCapture log(s.eng->log());
    GameObject& ground = s.Floor(0);
    auto& box = *ground.GetComponent<BoxCollider2D>();
    // The box now has no width, so no shape can be made from it. The component stays enabled, but
    // it is out of the world and a warning names it.
    ground.transform().SetLocalScale({0, 1, 1});
    GameObject& ball = s.Ball({0, 1});
    s.Frames(60);
    EXPECT_EQ(box.shapeCount(), 0);
    EXPECT_FALSE(box.IsInWorld());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BoxCollider2D on Ground"));
    EXPECT_LT(ball.transform().position().y, -1);

    ground.transform().SetLocalScale({1, 1, 1});
    ball.transform().SetPosition({0, 1, 0});
    // The ball has been falling for a second, and a teleport keeps velocity, so it is stopped
    // before the second drop.
    ball.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    s.Frames(90);
    EXPECT_EQ(box.shapeCount(), 1);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

TEST(Collider2D, DisabledItLetsTheBallThroughAndEnabledItHoldsAgain) {
    PhysicsScene s;
    GameObject& shelf = s.Floor(2, 4, "Shelf");
    s.Floor(0);
    GameObject& ball = s.Ball({0, 3});
    s.Frames(60);
    EXPECT_NEAR(ball.transform().position().y, 2.25f, 0.02f);
    auto& box = *shelf.GetComponent<BoxCollider2D>();
    box.SetEnabled(false);
    EXPECT_FALSE(box.IsInWorld());
    // The ball was at rest on the shelf and has to start falling again once its support is gone.
    s.Frames(90);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    box.SetEnabled(true);
    ball.transform().SetPosition({0, 3, 0});
    s.Frames(90);
    EXPECT_NEAR(ball.transform().position().y, 2.25f, 0.02f);
}

}  // namespace
}  // namespace pb
