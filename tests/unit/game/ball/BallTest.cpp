/*
 * Checks the ball's states apart from the flight itself: what Start restores, what happens to
 * contacts when there is no state, and how Dead plays its animation and turns into None. State
 * changes are made directly on a BallRig and frames are then run, so a transition made by the
 * state itself, such as Dead to None, shows up as a change of CurrentState between frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ball/BallStateDead.h"
#include "game/trail/TrailMaker.h"
#include "unit/game/ball/BallRig.h"

namespace pb {
namespace {

using test::BallRig;

TEST(Ball, StartPlacesTheBallHalfItsRadiusAboveTheSpot) {
    BallRig rig;
    ASSERT_FLOAT_EQ(rig.ball->Radius(), 0.5f);  // the scene's ball: local scale x 0.5
    // Moves only the level; the ball follows when Start reads the spot.
    rig.PlaceSpotAt(10, 2);
    rig.ball->ChangeState(BallStates::Start);
    Vec3 p = rig.ball->Position();
    EXPECT_FLOAT_EQ(p.x, 10);
    // The spot's 2 plus half the radius, 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(p.y, 2.25f);
    EXPECT_FLOAT_EQ(p.z, -1);  // the scene's z is kept
}

TEST(Ball, StartTwiceLeavesTheBallStillVisibleAndAudible) {
    BallRig rig;
    rig.ball->ChangeState(BallStates::Start);
    rig.cursor->SetPowerCoeff(4);
    rig.ball->ChangeState(BallStates::Punched);
    // Leaves as much as possible for Start to undo: the ball is in flight, then hidden and muted.
    rig.Frames(20);
    rig.ball->SetActive(false);
    rig.source().SetVolume(0);  // a close button muted it

    rig.ball->ChangeState(BallStates::Start);
    BallState* first = rig.ball->State();
    Vec3 placed = rig.ball->Position();
    rig.ball->ChangeState(BallStates::Start);
    EXPECT_NE(rig.ball->State(), first);  // a fresh object even for the same value
    // With the body not simulated, gravity must not move the ball off its spot, so the position is
    // compared exactly.
    rig.Frames(10);
    EXPECT_EQ(rig.ball->Position(), placed);
    EXPECT_FALSE(rig.body().simulated());
    EXPECT_EQ(rig.body().velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(rig.ball->TransBall().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(rig.source().volume(), 1);
    EXPECT_FALSE(rig.ball->Trails().emit);
}

TEST(Ball, ContactsWithoutAStateAreIgnored) {
    BallRig rig;
    // The rig initializes the ball but enters no state, which is the case under test.
    ASSERT_EQ(rig.ball->State(), nullptr);
    GameObject& coin = rig.LevelObject("Rewards/Coin");
    auto material = rig.ball->ColliderBall().sharedMaterial();
    // Goes through the static hook instead of calling the ball, so the path from the hook to the
    // ball is covered too.
    BallHooks::TriggerEnter2D.Raise(coin.GetComponent<Collider2D>());
    BallHooks::TriggerEnter2D.Raise(nullptr);
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(rig.prefs.CoinsCount(), 0);
    EXPECT_EQ(rig.ball->ColliderBall().sharedMaterial(), material);

    // With a state, a trigger without a collider still changes nothing.
    rig.ball->ChangeState(BallStates::Start);
    rig.ball->ChangeState(BallStates::Punched);
    // Any real trigger would switch to the in-hole material, so an unchanged material shows that
    // null was dropped before that.
    rig.ball->TriggerEnter(nullptr);
    EXPECT_EQ(rig.ball->ColliderBall().sharedMaterial(), material);
}

TEST(Ball, TheFactoryRefusesAValueOutsideTheEnumeration) {
    BallRig rig;
    // The cast yields a value without a state; Create must throw instead of returning nothing.
    EXPECT_THROW(rig.ballFactory->Create(static_cast<BallStates>(4)), std::logic_error);
}

/// The hurt animation of the shipped scene, watched frame by frame.
TEST(BallDead, TheAnimationEndsOnItsLastPictureAndTheStateBecomesNone) {
    BallRig rig;
    rig.ball->ChangeState(BallStates::Start);
    rig.cursor->ChangeState(PunchStates::Rotate);
    rig.cursor->SetPowerCoeff(3);
    rig.ball->ChangeState(BallStates::Punched);
    // Half a second of flight takes the ball away from its spot, so the animation's position below
    // cannot match by accident.
    rig.Frames(30);
    TrailMaker& trail = rig.ball->Trails();
    ASSERT_EQ(trail.transform().parent(), &rig.ball->TransBall());
    Vec3 where = rig.ball->Position();

    rig.ball->ChangeState(BallStates::Dead);
    GameObject& hurt = rig.deadScene.Hurt().gameObject();
    SpriteRenderer& frames = rig.deadScene.HurtSpriteRen();
    EXPECT_FALSE(rig.ball->TransBall().gameObject().activeSelf());
    EXPECT_EQ(trail.transform().parent(), nullptr);  // the last trail stays where it is
    EXPECT_TRUE(hurt.activeSelf());
    EXPECT_EQ(hurt.transform().position(), where);
    // The flag is still false right after the change and true once the first frame has run, which
    // the loop checks.
    EXPECT_FALSE(rig.deadScene.Hurt().GetBool("IsHurt"));  // set at the end of the frame

    int frame = 0, lastPicFrame = -1;
    // The limit of 120 frames, two seconds, turns an animation that never ends into a failed
    // assertion instead of an endless loop.
    for (; frame < 120 && rig.ball->CurrentState() == BallStates::Dead; ++frame) {
        rig.Frames(1);
        if (frame == 0) {
            EXPECT_TRUE(rig.deadScene.Hurt().GetBool("IsHurt"));
        }
        // Keeps only the first frame on which the last picture is seen, checked after that frame
        // has run.
        if (lastPicFrame < 0 && frames.sprite() == rig.deadSettings.LastPic()) lastPicFrame = frame;
    }
    ASSERT_EQ(rig.ball->CurrentState(), BallStates::None);
    ASSERT_GE(lastPicFrame, 0);
    // The tick after the last picture shows starts the stop, which ends that same frame.
    EXPECT_EQ(frame, lastPicFrame + 2);
    EXPECT_FALSE(hurt.activeSelf());
    EXPECT_EQ(frames.sprite(), nullptr);
    EXPECT_FALSE(rig.deadScene.Hurt().GetBool("IsHurt"));
}

TEST(BallDead, AnAnimationThatNeverShowsTheLastPictureKeepsTheBallDead) {
    BallRig rig("Levels/Tutorial", [](BallRig& r) {
        // A sprite the animation does not contain, so the end condition never holds. It is set in
        // the adjust step because the dead state's factory is built from these settings.
        r.deadSettings.lastPic = r.eng->renderAssets().LoadSprite("Textures/ball");
    });
    rig.ball->ChangeState(BallStates::Start);
    rig.ball->ChangeState(BallStates::Dead);
    // Three seconds, longer than the two within which the shipped animation has to finish in the
    // test above.
    rig.Frames(180);
    EXPECT_EQ(rig.ball->CurrentState(), BallStates::Dead);
    EXPECT_TRUE(rig.deadScene.Hurt().gameObject().activeSelf());

    // Leaving the state hides the animation.
    rig.ball->ChangeState(BallStates::Start);
    EXPECT_FALSE(rig.deadScene.Hurt().gameObject().activeSelf());
}

}  // namespace
}  // namespace pb
