/*
 * Plays tweens and sequences on the objects of a headless engine's scene and compares the
 * transforms with values worked out from the elapsed time. Most tests start tweens through the
 * scene's TweenManager, run a known number of 1/60 s frames, then look at the target, at the
 * handle's IsActive and at the manager's size. Frame counts stand for seconds throughout: 30
 * frames are 0.5 s. The last test drives the clock and the manager by hand, to measure them
 * without the rest of a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Ease.h"
#include "engine/time/TweenManager.h"
#include "support/CountingNew.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

struct Hooks : FrameHooks {
    // Empty unless a test sets it. Calling an empty std::function throws, hence the check in Tick.
    std::function<void()> tick;
    void Tick() override {
        if (tick) tick();
    }
};

// The member order matters: the scene is built from the engine, and tweens, a and b are references
// into the scene. Destruction runs the other way, so the scene goes before its engine. A test that
// resets the scene must not touch those three references afterwards.
class TweenTest : public ::testing::Test {
  protected:
    TweenTest() : eng(Options()) {}
    static EngineOptions Options() {
        EngineOptions o;
        o.noRender = true;  // 1/60 s frames
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(*scene, &hooks);
    }
    /// Runs frames until the frame count reaches `frame`.
    void RunTo(long long frame) {
        while (eng->time().frameCount() < frame) Frames(1);
    }

    test::HeadlessEngine eng;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(*eng);
    TweenManager& tweens = scene->Service<TweenManager>();
    GameObject& a = scene->CreateObject("A");
    GameObject& b = scene->CreateObject("B");
    Hooks hooks;
};

TEST_F(TweenTest, SequenceStepsFollowEachOtherWithTheDefaultEase) {
    // The state-text pop: 1.2x in 0.3 s, 0.9x in 0.3 s, 2.2x in 0.4 s, made in frame 1.
    std::vector<long long> calledAt;
    Sequence seq;
    // The sequence is made inside frame 1, so its time zero is that frame's time and a sample at
    // frame 1 + n sees n / 60 s. Without the frame check, each later frame would start another
    // sequence on the same object.
    hooks.tick = [&] {
        if (eng->time().frameCount() != 1) return;
        seq = tweens.CreateSequence();
        seq.Append(TweenStep::Scale(a.transform(), {1.2f, 1.2f, 1}, 0.3f))
            .Append(TweenStep::Scale(a.transform(), {0.9f, 0.9f, 1}, 0.3f))
            .AppendCallback([&] { calledAt.push_back(eng->time().frameCount()); })
            .Append(TweenStep::Scale(a.transform(), {2.2f, 2.2f, 1}, 0.4f));
    };
    // The steps last 18, 18 and 24 frames, so they end at frames 19, 37 and 61. Each starts from
    // the scale the one before it left: the last one is half way at 36 + 12 frames, with 0.9 + 1.3
    // * 0.75 = 1.875.
    struct Sample {
        long long frame;  // 1/60 s frames after frame 1
        float scale;
    } samples[] = {
        {1, 1.0f},      {1 + 9, 1.0f + 0.2f * EaseValue(Ease::OutQuad, 0.5f)},  // half way: 1.15
        {1 + 18, 1.2f}, {1 + 27, 1.2f - 0.3f * EaseValue(Ease::OutQuad, 0.5f)},
        {1 + 36, 0.9f}, {1 + 48, 0.9f + 1.3f * EaseValue(Ease::OutQuad, 0.5f)},
        {1 + 60, 2.2f},
    };
    for (const Sample& s : samples) {
        RunTo(s.frame);
        EXPECT_NEAR(a.transform().localScale().x, s.scale, 1e-4) << "frame " << s.frame;
        EXPECT_NEAR(a.transform().localScale().y, s.scale, 1e-4) << "frame " << s.frame;
        EXPECT_EQ(a.transform().localScale().z, 1.0f);
    }
    // The samples use EaseValue themselves, so its half-way value is pinned here on its own.
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    // The callback stands after 0.6 s of steps, 36 frames after frame 1, and must run once.
    EXPECT_EQ(calledAt, (std::vector<long long>{37}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.size(), 0);
}

TEST_F(TweenTest, LoopsFollowTimeModuloDurationWithoutDrift) {
    // 0.41 s is no whole number of frames, so a loop that restarted at its end frame would
    // lose part of a frame every loop.
    Sequence seq = tweens.CreateSequence();
    // The two steps go 0 to 1 and back to 0, so every loop begins where the one before it ended
    // and x is a triangle wave over time. The callback appended after LoopForever still belongs to
    // the loop and runs at its end.
    seq.Append(TweenStep::MoveLocal(a.transform(), {1, 0, 0}, 0.17f).SetEase(Ease::Linear))
        .Append(TweenStep::MoveLocal(a.transform(), {0, 0, 0}, 0.24f).SetEase(Ease::Linear))
        .LoopForever();
    int loopsSeen = 0;
    seq.AppendCallback([&] { ++loopsSeen; });
    const double start = eng->time().time();
    // The float lengths are widened before they are added. A float sum would be rounded and could
    // miss the exact comparison below.
    const double duration = static_cast<double>(0.17f) + static_cast<double>(0.24f);
    EXPECT_DOUBLE_EQ(seq.Duration(), duration);
    for (int frame = 1; frame <= 6000; ++frame) {
        Frames(1);
        // 0.41 s is 24.6 frames, so a restart at the end frame would lose 0.4 frames a loop. Over
        // 6000 frames, about 243 loops, that error would be far beyond the tolerance.
        if (frame % 250 != 0) continue;
        double elapsed = eng->time().time() - start;
        double phase = std::fmod(elapsed, duration);
        // Rises during the first 0.17 s and falls during the next 0.24 s: phase 0.085 gives 0.5,
        // and phase 0.29 gives 1 - 0.12 / 0.24 = 0.5.
        double expected = phase < 0.17f ? phase / 0.17f : 1.0 - (phase - 0.17f) / 0.24f;
        ASSERT_NEAR(a.transform().localPosition().x, expected, 1e-3) << "frame " << frame;
    }
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(loopsSeen, static_cast<int>((eng->time().time() - start) / duration));
}

TEST_F(TweenTest, KillAllStopsEveryTweenWhereItStands) {
    Tween move = tweens.Play(TweenStep::Move(a.transform(), {10, 0, 0}, 1.0f));
    Sequence pulse = tweens.CreateSequence();
    pulse.Append(TweenStep::Scale(b.transform(), {2, 2, 2}, 0.5f))
        .Append(TweenStep::Scale(b.transform(), {1, 1, 1}, 0.5f))
        .LoopForever();
    // 0.25 s is a quarter of the move and half of the first pulse step, so both are caught midway.
    // The range checks below then show that the kill neither puts the object back nor sends it to
    // its target.
    Frames(15);
    tweens.KillAll();
    Vec3 stoodAt = a.transform().position();
    Vec3 stoodScale = b.transform().localScale();
    EXPECT_GT(stoodAt.x, 0);
    EXPECT_LT(stoodAt.x, 10);
    Frames(120);
    EXPECT_EQ(a.transform().position(), stoodAt);
    EXPECT_EQ(b.transform().localScale(), stoodScale);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_EQ(tweens.size(), 0);
}

TEST_F(TweenTest, KillOneLeavesTheOthersRunning) {
    Tween ta = tweens.Play(TweenStep::Move(a.transform(), {10, 0, 0}, 0.5f));
    Tween tb = tweens.Play(TweenStep::Move(b.transform(), {10, 0, 0}, 0.5f));
    Tween copy = ta;
    Frames(10);
    // Handles refer to the tween and do not own a separate one, so a kill through the copy ends ta
    // as well.
    copy.Kill();
    float stood = a.transform().position().x;
    // 50 frames in all are more than the 30 that tb needs, so it must stand exactly on its target.
    Frames(40);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_EQ(a.transform().position().x, stood);
    EXPECT_EQ(b.transform().position().x, 10.0f);
    EXPECT_FALSE(tb.IsActive());  // it ended on its own
    ta.Kill();                    // a second kill does nothing
}

TEST_F(TweenTest, KillTargetStopsTweensOnThatObjectOnly) {
    Tween ta = tweens.Play(TweenStep::Move(a.transform(), {10, 0, 0}, 0.5f));
    Sequence both = tweens.CreateSequence();
    both.Append(TweenStep::Scale(b.transform(), {2, 2, 2}, 0.2f))
        .Append(TweenStep::Scale(a.transform(), {2, 2, 2}, 0.2f));
    Tween tb = tweens.Play(TweenStep::Move(b.transform(), {10, 0, 0}, 0.5f));
    // The sequence counts as one, and it is killed whole although its step on a has not begun and
    // its first step moves b.
    EXPECT_EQ(tweens.KillTarget(a), 2);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(both.IsActive());
    EXPECT_TRUE(tb.IsActive());
}

// The two ways of removing a target, each run through the same test.
enum class Gone { Destroy, DestroyImmediate };

class TweenTargetTest : public TweenTest, public ::testing::WithParamInterface<Gone> {};

TEST_P(TweenTargetTest, DestroyedTargetEndsItsTweenSilently) {
    Tween ta = tweens.Play(TweenStep::Move(a.transform(), {10, 0, 0}, 1.0f));
    // The second step's target is the destroyed one: the sequence ends when it gets there.
    Sequence seq = tweens.CreateSequence();
    seq.Append(TweenStep::MoveLocal(b.transform(), {1, 0, 0}, 0.2f))
        .Append(TweenStep::Scale(a.transform(), {3, 3, 3}, 0.2f))
        .Append(TweenStep::MoveLocal(b.transform(), {5, 0, 0}, 0.2f));
    // Five frames leave the sequence inside its first step of 12 frames, so that step must still
    // finish after a is gone.
    Frames(5);
    if (GetParam() == Gone::Destroy) {
        scene->Destroy(a);
    } else {
        scene->DestroyImmediate(a);
    }
    Frames(60);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // The first step's target, not the third's 5: nothing after the step with the missing target
    // is played.
    EXPECT_EQ(b.transform().localPosition().x, 1.0f);
    EXPECT_EQ(tweens.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, TweenTargetTest,
                         ::testing::Values(Gone::Destroy, Gone::DestroyImmediate));

TEST_F(TweenTest, RotationsGoTheShortestWayAndKeepTheOtherAngles) {
    GameObject& parent = scene->CreateObject("P");
    // The turned parent makes local and world angles differ, so a mix-up of the two would show in
    // the child.
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    GameObject& child = scene->CreateObject("C", &parent.transform());
    child.transform().SetLocalEulerAngles({0, 30, -24});
    a.transform().SetEulerAngles({0, 0, 350});
    tweens.Play(TweenStep::RotateLocalZ(child.transform(), 24, 1.0f).SetEase(Ease::Linear));
    tweens.Play(TweenStep::RotateZ(a.transform(), 10, 1.0f).SetEase(Ease::Linear));
    Quat worldTarget = Quat::Euler(0, 0, 45);
    tweens.Play(TweenStep::Rotate(b.transform(), worldTarget, 1.0f));
    Frames(30);
    // Half way: 350 -> 10 passes 0, not 180.
    EXPECT_TRUE(ApproxEqual(a.transform().rotation(), Quat::Euler(0, 0, 0), 1e-3f));
    EXPECT_TRUE(ApproxEqual(child.transform().localRotation(), Quat::Euler(0, 30, 0), 1e-3f));
    Frames(30);
    // Only z was given to the tween. The 30 degrees about y must come through unchanged.
    EXPECT_TRUE(ApproxEqual(child.transform().localRotation(), Quat::Euler(0, 30, 24), 1e-5f));
    EXPECT_TRUE(ApproxEqual(a.transform().rotation(), Quat::Euler(0, 0, 10), 1e-5f));
    EXPECT_TRUE(ApproxEqual(b.transform().rotation(), worldTarget, 1e-5f));
}

TEST_F(TweenTest, WorldMoveReachesItsTargetUnderAMovedParent) {
    a.transform().SetPosition({5, 5, 0});
    GameObject& child = scene->CreateObject("C", &a.transform());
    // Under the parent at (5, 5, 0) this world target is (-4, -3, 3) in local terms. The detour
    // through the parent may round, so the child is compared with a tolerance and the local move
    // on b exactly.
    tweens.Play(TweenStep::Move(child.transform(), {1, 2, 3}, 0.5f));
    tweens.Play(TweenStep::MoveLocal(b.transform(), {-1, 0, 0}, 0.5f));
    Frames(30);
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    EXPECT_EQ(b.transform().localPosition(), (Vec3{-1, 0, 0}));
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweens) {
    Tween t = tweens.Play(TweenStep::MoveLocal(a.transform(), {1, 0, 0}, 0.5f));
    Frames(10);
    float before = a.transform().localPosition().x;
    eng->time().SetTimeScale(0);
    // 100 frames would be more than enough to finish the tween if held time counted. The 10 frames
    // before and the 20 after make up exactly its 0.5 s.
    Frames(100);
    EXPECT_EQ(a.transform().localPosition().x, before);
    eng->time().SetTimeScale(1);
    Frames(20);
    EXPECT_EQ(a.transform().localPosition().x, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbackMayKillEverythingAndStartNewTweens) {
    Tween other = tweens.Play(TweenStep::MoveLocal(b.transform(), {1, 0, 0}, 1.0f));
    Tween fresh;
    Sequence seq = tweens.CreateSequence();
    seq.AppendInterval(0.1f)
        .AppendCallback([&] {
            // This kills the very sequence whose callback is running. The tween started next must
            // survive, and the sequence's last step, towards -5, must not play.
            tweens.KillAll();
            fresh = tweens.Play(TweenStep::MoveLocal(a.transform(), {2, 0, 0}, 0.2f));
        })
        .Append(TweenStep::MoveLocal(a.transform(), {-5, 0, 0}, 0.2f));
    Frames(6);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Frames(13);
    EXPECT_EQ(a.transform().localPosition().x, 2.0f);
}

TEST_F(TweenTest, EmptySequenceEndsAndHandlesOutliveTheScene) {
    Sequence empty = tweens.CreateSequence();
    Frames(1);
    EXPECT_FALSE(empty.IsActive());
    // An ended sequence ignores further steps and does not come back to life in the manager.
    empty.Append(TweenStep::MoveLocal(a.transform(), {1, 0, 0}, 0.1f));
    EXPECT_EQ(tweens.size(), 0);

    Sequence live = tweens.CreateSequence();
    live.Append(TweenStep::MoveLocal(a.transform(), {1, 0, 0}, 0.1f)).LoopForever();
    // Made while b still exists, because the reference is dead once the scene is reset. The handle
    // must then accept calls without its manager and report a length of 0.
    TweenStep later = TweenStep::MoveLocal(b.transform(), {1, 0, 0}, 0.1f);
    scene.reset();
    EXPECT_FALSE(live.IsActive());
    live.Kill();
    live.Append(later);
    EXPECT_EQ(live.Duration(), 0);
}

TEST_F(TweenTest, AdvancingDoesNotAllocate) {
    std::vector<std::shared_ptr<GameObject>> objects;
    for (int i = 0; i < 40; ++i) {
        GameObject& o = scene->CreateObject("O" + std::to_string(i));
        tweens.CreateSequence()
            .Append(TweenStep::Scale(o.transform(), {2, 2, 2}, 0.3f))
            .AppendCallback([] {})
            .Append(TweenStep::RotateLocalZ(o.transform(), 90, 0.3f))
            .LoopForever();
        tweens.Play(TweenStep::Move(o.transform(), {100, 0, 0}, 100.0f));
    }
    // Lets whatever is allocated on first use happen before the count is taken.
    Frames(3);
    long long before = test::AllocationCount();
    for (int i = 0; i < 60; ++i) {
        // Only the clock and the manager run here, so allocations elsewhere in a frame do not
        // count. The 60 steps pass the 0.6 s loop end, so callbacks and a wrap are included.
        eng->time().BeginFrame(1.0f / 60.0f);
        tweens.Advance();
    }
    EXPECT_EQ(test::AllocationCount(), before);
    EXPECT_EQ(tweens.size(), 80);
}

}  // namespace
}  // namespace pb
