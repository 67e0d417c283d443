#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/ball/PunchCursor.h"
#include "game/ball/PunchStateFactory.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

constexpr float kFaded = 0.3f;
constexpr float kLit = 1.0f;
constexpr float kInterval = 0.1f;

/// A cursor with `dots` dots and no ball: enough for the charge, which never swings.
struct PowerRig {
    explicit PowerRig(int dots = 5, float lit = kLit) {
        GameObject& holder = scene.CreateObject("PunchDirHolder");
        GameObject& row = scene.CreateObject("Dots", &holder.transform());
        for (int i = 0; i < dots; ++i) {
            GameObject& dot = scene.CreateObject("Dot", &row.transform());
            dot.AddComponent<SpriteRenderer>().SetColor({1, 1, 1, kFaded});
        }
        PunchCursor::SceneObjSettings refs;
        refs.punchDirHolder = &holder.transform();
        Lazy<PunchCursor> self([this]() -> PunchCursor& { return *cursor; });
        Lazy<Ball> noBall([]() -> Ball& { throw std::logic_error("the charge needs no ball"); });
        factory = std::make_unique<PunchStateFactory>(
            PunchStatePower::Factory(self, {lit, kInterval}),
            PunchStateRotate::Factory({10, 70, 2}, self, noBall),
            PunchStateNotShown::Factory(self));
        cursor =
            std::make_unique<PunchCursor>(scene, refs, PunchCursor::Settings{kFaded}, *factory);
    }

    /// A frame of `seconds` game time with the cursor's tick.
    void Frame(float seconds) {
        eng->time().BeginFrame(seconds);
        cursor->Tick();
    }

    /// Press (the controller switches to Power and the cursor ticks in the same frame),
    /// then one frame every interval while the hold lasts.
    int Hold(float seconds) {
        cursor->ChangeState(PunchStates::Power);
        cursor->Tick();
        for (float held = kInterval; held <= seconds + 1e-4f; held += kInterval) Frame(kInterval);
        cursor->ChangeState(PunchStates::NotShown);
        return cursor->PowerCoeff();
    }

    test::HeadlessEngine eng{64, 64};
    Scene scene{*eng};
    std::unique_ptr<PunchStateFactory> factory;
    std::unique_ptr<PunchCursor> cursor;
};

TEST(PunchCursor, InitializeCollectsTheDotsAndHidesTheHolder) {
    PowerRig rig(4);
    rig.cursor->Initialize();
    EXPECT_EQ(rig.cursor->CursorDots().size(), 4u);
    EXPECT_EQ(&rig.cursor->LastCursotDot(), &rig.cursor->CursorDots().back()->transform());
    EXPECT_EQ(rig.cursor->CurrentState(), PunchStates::NotShown);
    EXPECT_FALSE(rig.cursor->PunchDirHolder().gameObject().activeSelf());
    EXPECT_EQ(rig.cursor->PowerCoeff(), 0);
}

TEST(PunchCursor, HoldingStepsThePowerUpThenDown) {
    // Five dots, a step every 0.1 s from the press on: lit 1..5, a turn, then 5, 4... fading.
    struct Case {
        float hold;
        int power;
    };
    for (Case c : {Case{0.0f, 1}, Case{0.25f, 3}, Case{0.45f, 5}, Case{0.55f, 5}, Case{0.65f, 5},
                   Case{0.75f, 4}, Case{1.05f, 1}, Case{1.15f, 1}, Case{1.25f, 1}}) {
        PowerRig rig(5);
        rig.cursor->Initialize();
        EXPECT_EQ(rig.Hold(c.hold), c.power) << "held " << c.hold << " s";
    }
}

TEST(PunchCursor, AFullCycleStartsOverAfterBothTurns) {
    PowerRig rig(3);
    rig.cursor->Initialize();
    rig.cursor->ChangeState(PunchStates::Power);
    std::vector<int> seen;
    for (int step = 0; step < 10; ++step) {
        if (step == 0)
            rig.cursor->Tick();
        else
            rig.Frame(kInterval);
        seen.push_back(rig.cursor->PowerCoeff());
    }
    // 2n + 2 steps per cycle: 1 2 3, turn, 3 2 1, turn, then 1 2 again.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3, 3, 2, 1, 1, 1, 2}));
    const auto& dots = rig.cursor->CursorDots();
    EXPECT_FLOAT_EQ(dots[0]->color().a, kLit);
    EXPECT_FLOAT_EQ(dots[1]->color().a, kLit);
    EXPECT_FLOAT_EQ(dots[2]->color().a, kFaded);
}

TEST(PunchCursor, FramesBetweenStepsChangeNothing) {
    PowerRig rig(5);
    rig.cursor->Initialize();
    rig.cursor->ChangeState(PunchStates::Power);
    rig.cursor->Tick();
    for (int i = 0; i < 5; ++i) rig.Frame(kInterval / 6);  // 5/6 of an interval
    EXPECT_EQ(rig.cursor->PowerCoeff(), 1);
    rig.Frame(kInterval / 3);
    EXPECT_EQ(rig.cursor->PowerCoeff(), 2);
}

TEST(PunchCursor, PressAndReleaseInOneFrameKeepThePreviousPower) {
    PowerRig rig(5);
    rig.cursor->Initialize();
    // The first shot of the scene: nothing was charged yet.
    rig.cursor->ChangeState(PunchStates::Power);
    rig.cursor->ChangeState(PunchStates::NotShown);
    EXPECT_EQ(rig.cursor->PowerCoeff(), 0);

    EXPECT_EQ(rig.Hold(0.25f), 3);
    rig.Frame(1);
    // Faded dots again, as the swing leaves them; the new charge never steps.
    for (SpriteRenderer* dot : rig.cursor->CursorDots()) dot->SetColor({1, 1, 1, kFaded});
    rig.cursor->ChangeState(PunchStates::Power);
    rig.cursor->ChangeState(PunchStates::NotShown);
    EXPECT_EQ(rig.cursor->PowerCoeff(), 3);
}

TEST(PunchCursor, LitAlphaEqualToFadedNeverChangesThePower) {
    PowerRig rig(5, kFaded);
    rig.cursor->Initialize();
    rig.cursor->SetPowerCoeff(4);
    EXPECT_EQ(rig.Hold(1.0f), 4);
}

TEST(PunchCursor, AHolderWithoutDotsIsASceneError) {
    PowerRig rig(0);
    EXPECT_THROW(rig.cursor->Initialize(), ContentError);
    PowerRig bare(1);
    Transform& holder = bare.cursor->PunchDirHolder();
    bare.scene.DestroyImmediate(holder.GetChild(0).gameObject());
    EXPECT_THROW(bare.cursor->Initialize(), ContentError);
}

}  // namespace
}  // namespace pb
