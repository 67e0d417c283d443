#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "unit/game/ball/BallRig.h"

namespace pb {
namespace {

using test::BallRig;

float HolderAngle(BallRig& rig) { return rig.cursor->PunchDirHolder().eulerAngles().z; }

/// Advances the cursor by `steps` frames of `seconds` each.
void Swing(BallRig& rig, int steps, float seconds) {
    for (int i = 0; i < steps; ++i) {
        rig.eng->time().BeginFrame(seconds);
        rig.cursor->Tick();
    }
}

TEST(PunchSwing, StartsAtTheEndAngleAndSwingsBackAndForth) {
    BallRig rig;
    rig.ball->ChangeState(BallStates::Start);
    rig.cursor->ChangeState(PunchStates::Rotate);
    const auto& s = rig.rotateSettings;
    Vec3 ball = rig.ball->Position();
    Vec3 holder = rig.cursor->PunchDirHolder().position();
    EXPECT_FLOAT_EQ(holder.x, ball.x);
    EXPECT_FLOAT_EQ(holder.y, ball.y);
    EXPECT_TRUE(rig.cursor->PunchDirHolder().gameObject().activeSelf());
    EXPECT_NEAR(HolderAngle(rig), s.angleEnd, 1e-3);
    for (SpriteRenderer* dot : rig.cursor->CursorDots())
        EXPECT_FLOAT_EQ(dot->color().a, rig.cursor->DotOpacity());

    // Half a swing is pi / rotateSpeed seconds; eighths of it stay below the frame clamp.
    float eighth = static_cast<float>(M_PI) / s.rotateSpeed / 8;
    Swing(rig, 4, eighth);  // a quarter of the way: t = 0.5, halfway between the angles
    EXPECT_NEAR(HolderAngle(rig), (s.angleStart + s.angleEnd) / 2, 0.05);
    Swing(rig, 4, eighth);
    EXPECT_NEAR(HolderAngle(rig), s.angleStart, 1e-2);
    Swing(rig, 8, eighth);
    EXPECT_NEAR(HolderAngle(rig), s.angleEnd, 1e-2);

    // The press holds the aim while the power charges.
    Swing(rig, 3, eighth);
    float aim = HolderAngle(rig);
    rig.cursor->ChangeState(PunchStates::Power);
    Swing(rig, 10, eighth);
    EXPECT_FLOAT_EQ(HolderAngle(rig), aim);

    // A new swing always starts at the end angle again.
    rig.cursor->ChangeState(PunchStates::NotShown);
    EXPECT_FALSE(rig.cursor->PunchDirHolder().gameObject().activeSelf());
    rig.cursor->ChangeState(PunchStates::Rotate);
    EXPECT_NEAR(HolderAngle(rig), s.angleEnd, 1e-3);
}

TEST(PunchSwing, TheStrikeGoesAlongTheAimTheCursorShows) {
    BallRig rig;
    rig.ball->ChangeState(BallStates::Start);
    rig.cursor->ChangeState(PunchStates::Rotate);
    Swing(rig, 5, 0.1f);
    rig.cursor->ChangeState(PunchStates::Power);
    float aim = HolderAngle(rig) * static_cast<float>(M_PI) / 180;
    rig.cursor->SetPowerCoeff(2);
    rig.cursor->ChangeState(PunchStates::NotShown);
    rig.ball->ChangeState(BallStates::Punched);
    Vec2 v = rig.body().velocity().Normalized();
    EXPECT_NEAR(v.x, std::cos(aim), 1e-4);
    EXPECT_NEAR(v.y, std::sin(aim), 1e-4);
}

}  // namespace
}  // namespace pb
