// The shot lab plays the shipped game: its recordings must match the cursor's settings, and a
// replayed shot must strike and fly exactly as the same shot played frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "game/autoplay/HoleSolver.h"
#include "game/autoplay/ShotLab.h"
#include "game/ball/PunchCursor.h"
#include "game/wiring/GameBindings.h"
#include "game/wiring/GameComponents.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

EngineOptions LabOptions(const test::TempDir& data) {
    EngineOptions o = test::HeadlessOptions(data);
    o.noRender = true;
    return o;
}

/// One lab on the tutorial hole for the whole file: building it swings, charges and runs
/// out a shot clock.
class ShotLabTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        data_ = std::make_unique<test::TempDir>();
        engine_ = std::make_unique<Engine>(LabOptions(*data_));
        RegisterGameComponents(engine_->registry());
        lab_ = std::make_unique<ShotLab>(*engine_, "Levels/Tutorial");
    }
    static void TearDownTestSuite() {
        lab_.reset();
        engine_.reset();
        data_.reset();
    }

    static std::unique_ptr<test::TempDir> data_;
    static std::unique_ptr<Engine> engine_;
    static std::unique_ptr<ShotLab> lab_;
};

std::unique_ptr<test::TempDir> ShotLabTest::data_;
std::unique_ptr<Engine> ShotLabTest::engine_;
std::unique_ptr<ShotLab> ShotLabTest::lab_;

TEST_F(ShotLabTest, SwingIsOneBackAndForthOfTheCursor) {
    const auto& rotate = lab_->Bindings().punchStateRotateSettings;
    float period = 2 * 3.14159265f / rotate.RotateSpeed();
    EXPECT_NEAR(lab_->SwingFrames(), period / lab_->FrameSeconds(), 1.0);
    // The pass ends at the far end: half the period, with the aim at its extreme.
    int pass = HoleSolver::PassFrames(*lab_);
    EXPECT_NEAR(pass, lab_->SwingFrames() / 2.0, 1.0);
    float first = lab_->AimDegrees(1);
    for (int u = 2; u <= pass; ++u)
        EXPECT_GT(std::fabs(lab_->AimDegrees(u) - first),
                  std::fabs(lab_->AimDegrees(u - 1) - first))
            << "frame " << u;
    // The swing spans the two end angles of the settings.
    EXPECT_NEAR(std::fabs(lab_->AimDegrees(pass) - first),
                std::fabs(rotate.AngleEnd() - rotate.AngleStart()), 1.0);
}

TEST_F(ShotLabTest, ChargeStepsThroughEveryDotUpAndDown) {
    const int dots = static_cast<int>(lab_->Bindings().punchCursor.Get().CursorDots().size());
    EXPECT_EQ(lab_->MaxPower(), dots);
    // Each power is first reached one charge interval after the one before.
    const float interval = lab_->Bindings().punchStatePowerSettings.Interval();
    EXPECT_EQ(lab_->HoldFor(1), 1);
    for (int p = 2; p <= dots; ++p)
        EXPECT_NEAR((lab_->HoldFor(p) - lab_->HoldFor(p - 1)) * lab_->FrameSeconds(), interval,
                    lab_->FrameSeconds())
            << "power " << p;
    // The distinct values in hold order: 1..n, n..1, 1 then 2 ends the recording.
    std::vector<int> steps;
    for (int m = 1; m <= lab_->ChargeFrames(); ++m)
        if (steps.empty() || steps.back() != lab_->PowerAfterHold(m))
            steps.push_back(lab_->PowerAfterHold(m));
    std::vector<int> expected;
    for (int p = 1; p <= dots; ++p) expected.push_back(p);
    for (int p = dots - 1; p >= 1; --p) expected.push_back(p);
    EXPECT_EQ(steps, expected);
}

TEST_F(ShotLabTest, ClockRunsOutAfterItsCountDown) {
    // The lab plays even the tutorial hole with the shot clock.
    const float countDown = lab_->Bindings().timerShowSettings.TimeCountDown();
    EXPECT_NEAR(lab_->ClockFrames() * lab_->FrameSeconds(), countDown, 2 * lab_->FrameSeconds());
}

TEST_F(ShotLabTest, ReplayedShotFliesAsThePlayedOne) {
    const int pass = HoleSolver::PassFrames(*lab_);
    struct Case {
        int swing;
        int power;
    };
    for (Case c : {Case{1, 1}, Case{pass / 3, lab_->MaxPower() / 2 + 1}, Case{pass / 2, 2},
                   Case{pass, lab_->MaxPower()}}) {
        ShotResult played = lab_->Play(c.swing, lab_->HoldFor(c.power));
        ShotResult replayed = lab_->Replay(c.swing, c.power);
        SCOPED_TRACE("swing " + std::to_string(c.swing) + ", power " + std::to_string(c.power));
        EXPECT_EQ(ShotOutcomeName(replayed.outcome), ShotOutcomeName(played.outcome));
        EXPECT_EQ(replayed.flightFrames, played.flightFrames);
        EXPECT_EQ(replayed.framesSinceSwing, played.framesSinceSwing);
    }
}

TEST_F(ShotLabTest, TutorialHasAWindowThatHolesOut) {
    SolveOptions options;
    HoleReport report = HoleSolver::Solve(*lab_, options);
    ASSERT_NE(report.Best(), nullptr);
    const ShotWindow& best = *report.Best();
    EXPECT_TRUE(report.Meets(options.threshold));
    ShotResult middle = lab_->Play(best.MiddleSwing(), lab_->HoldFor(best.power));
    EXPECT_EQ(ShotOutcomeName(middle.outcome), ShotOutcomeName(ShotOutcome::Holed));
    // Just outside the window the same power misses (unless the window reaches the pass's end).
    if (best.lastSwing < report.passFrames) {
        ShotResult after = lab_->Replay(best.lastSwing + 1, best.power);
        EXPECT_NE(ShotOutcomeName(after.outcome), ShotOutcomeName(ShotOutcome::Holed));
    }
}

}  // namespace
}  // namespace pb
