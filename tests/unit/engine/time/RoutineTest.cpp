/*
 * Drives coroutine routines through an engine and checks in which frame each of their steps
 * happens. StartRoutine runs a routine at once up to its first wait; after that RunFrame calls the
 * tick hook, then updates, then resumes routines whose wait is over, then those waiting for the
 * end of the frame. Routines report through a journal or counter held by shared pointer. Other
 * tests cover how routines end with their host, how exceptions are contained and where coroutine
 * frames get their memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MallocCounter.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineFrameArena.h"
#include "engine/time/RoutineHost.h"
#include "engine/time/RoutineScheduler.h"
#define PB_COUNTING_NEW_DEFINITIONS
#include "support/CountingNew.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

struct Hooks : FrameHooks {
    std::function<void()> tick;
    void Tick() override {
        if (tick) tick();
    }
};

/// What routines did, each line tagged with the frame it happened in.
struct Journal {
    explicit Journal(Engine& e) : engine(e) {}
    Engine& engine;
    std::vector<std::string> lines;
    void Note(const std::string& what) {
        lines.push_back(what + "@" + std::to_string(engine.time().frameCount()));
    }
};

// As a local of a coroutine it is destroyed with the frame, even one suspended at a wait, and so
// reveals when that happens. The flag must outlive the frame's locals; Ticker holds the flag's
// owner as a parameter, which is destroyed after them.
struct FrameGuard {
    bool& flag;
    ~FrameGuard() { flag = true; }
};

class RoutineTest : public ::testing::Test {
  protected:
    explicit RoutineTest(float dt = 1.0f / 60.0f) : eng(Options(dt)) {}
    static EngineOptions Options(float dt) {
        EngineOptions o;
        o.fixedFrameSeconds = dt;
        o.noRender = true;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(*scene, &hooks);
    }
    long long Frame() const { return eng.engine->time().frameCount(); }

    test::HeadlessEngine eng;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(*eng);
    GameObject& hostObject = scene->CreateObject("Async");
    RoutineHost& host = hostObject.AddComponent<RoutineHost>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>(*eng);
    Hooks hooks;
};

Routine WaitThenNote(std::shared_ptr<Journal> j, float seconds) {
    j->Note("start");
    co_await WaitForSeconds{seconds};
    j->Note("done");
}

// One run of the wait test. A zero-scale range of 0 to -1 is empty, since no frame is both at
// least 0 and at most -1.
struct WaitCase {
    float dt;
    float seconds;
    int zeroScaleFrom, zeroScaleTo;  // frames that run at time scale 0
    int resumeFrame;                 // -1: never within 300 frames
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {
  protected:
    RoutineWaitTest() : RoutineTest(GetParam().dt) {}
};

TEST_P(RoutineWaitTest, SecondsCountScaledGameTime) {
    const WaitCase c = GetParam();
    hooks.tick = [&] {
        if (Frame() == 1) host.StartRoutine(WaitThenNote(journal, c.seconds));
        // The scale set now applies to the next frame's time.
        long long next = Frame() + 1;
        // With the range 5 to 14, frame 4 sets scale 0 and frame 14 sets it back to 1, so ten
        // frames add no time: 1 + 30 + 10 gives frame 41.
        eng->time().SetTimeScale(next >= c.zeroScaleFrom && next <= c.zeroScaleTo ? 0.0f : 1.0f);
    };
    // Stops at the second journal line or after 300 frames. A zero-scale range up to 1000
    // therefore covers the rest of the run, and the routine stays waiting.
    for (int i = 0; i < 300 && journal->lines.size() < 2; ++i) Frames(1);
    std::vector<std::string> expected{"start@1"};
    if (c.resumeFrame > 0) expected.push_back("done@" + std::to_string(c.resumeFrame));
    EXPECT_EQ(journal->lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaitTest,
    ::testing::Values(
        // Started in frame 1 at t = 1/60: due at t >= 31/60.
        WaitCase{1.0f / 60, 0.5f, 0, -1, 31},
        // Ten frames at time scale 0 add ten frames.
        WaitCase{1.0f / 60, 0.5f, 5, 14, 41},
        // Time scale 0 for good: never.
        WaitCase{1.0f / 60, 0.5f, 2, 1000, -1},
        // 0.02f is a little less than 0.02: fifty frames still make the second.
        WaitCase{0.02f, 1.0f, 0, -1, 51},
        // A zero wait begun in the tick resumes at the routine step of the same frame.
        WaitCase{1.0f / 60, 0.0f, 0, -1, 1}));

struct State {
    std::vector<int> values{1, 2, 3};
};

// Parameters taken by value are copied into the coroutine frame, so self keeps its State alive
// across the wait. With a reference, the read after it could reach a destroyed object.
Routine ReadStateLater(std::shared_ptr<State> self, std::shared_ptr<int> out) {
    co_await WaitForSeconds{0.1f};
    *out = self->values[2];
}

TEST_F(RoutineTest, RoutineKeepsAReplacedOwnerStateAlive) {
    auto out = std::make_shared<int>(0);
    auto current = std::make_shared<State>();
    std::weak_ptr<State> first = current;
    host.StartRoutine(ReadStateLater(current, out));
    current = std::make_shared<State>();  // the state machine moved on
    current->values = {7, 8, 9};
    EXPECT_FALSE(first.expired());
    // Ten frames of 1/60 second are about 0.17 seconds, past the 0.1 second wait. The result 3
    // comes from the first state; the replacement would give 9.
    Frames(10);
    EXPECT_EQ(*out, 3);
    EXPECT_TRUE(first.expired());  // the frame is gone once the routine ended
    EXPECT_EQ(host.RoutineCount(), 0);
}

struct TickerState {
    int ticks = 0;
    bool frameDestroyed = false;
};

// The loop has no exit, so the guard fires when the frame is destroyed from outside. keepHost
// makes the frame own its host, which cannot be freed until the frame goes.
Routine Ticker(std::shared_ptr<RoutineHost> keepHost, std::shared_ptr<TickerState> s) {
    FrameGuard guard{s->frameDestroyed};
    for (;;) {
        ++s->ticks;
        co_await NextFrame{};
    }
}

enum class EndBy { Destroy, DestroyImmediate, RemoveComponent, SceneEnd };

std::string EndByName(const ::testing::TestParamInfo<EndBy>& info) {
    // Indexed by the enum's value, so the names must stay in the order of EndBy.
    static const char* const names[] = {"Destroy", "DestroyImmediate", "RemoveComponent",
                                        "SceneEnd"};
    return names[static_cast<int>(info.param)];
}

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndBy> {};

TEST_P(RoutineEndTest, DestroyingTheHostEndsItsRoutines) {
    auto s = std::make_shared<TickerState>();
    std::weak_ptr<Component> weakHost = host.shared_from_this();
    host.StartRoutine(Ticker(hostObject.GetComponentShared<RoutineHost>(), s));
    Frames(3);
    // One tick on starting and one in each of three frames make 4. The same 4 is expected after
    // the host's end, so the further frames must add none.
    EXPECT_EQ(s->ticks, 4);
    switch (GetParam()) {
        case EndBy::Destroy:
            scene->Destroy(hostObject);
            break;
        case EndBy::DestroyImmediate:
            scene->DestroyImmediate(hostObject);
            break;
        case EndBy::RemoveComponent:
            hostObject.RemoveComponent(host);
            break;
        case EndBy::SceneEnd:
            // This leaves hostObject and host dangling, so nothing below uses them, and frames are
            // run only while a scene remains.
            scene.reset();
            break;
    }
    if (scene) Frames(3);
    EXPECT_TRUE(s->frameDestroyed);
    EXPECT_EQ(s->ticks, 4);
    // The frame's strong reference to its host went with it.
    EXPECT_TRUE(weakHost.expired());
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineEndTest,
                         ::testing::Values(EndBy::Destroy, EndBy::DestroyImmediate,
                                           EndBy::RemoveComponent, EndBy::SceneEnd),
                         EndByName);

Routine DestroyOwnHost(Scene* scene, GameObject* hostObject, std::shared_ptr<Journal> j) {
    co_await NextFrame{};
    scene->DestroyImmediate(*hostObject);
    j->Note("after destroy");  // the running step still completes
    co_await NextFrame{};
    j->Note("resumed after the host died");
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnHostEndsAtItsNextWait) {
    host.StartRoutine(DestroyOwnHost(scene.get(), &hostObject, journal));
    Frames(4);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"after destroy@1"}));
    EXPECT_EQ(scene->FindService<RoutineScheduler>()->size(), 0);
}

TEST_F(RoutineTest, StartOnADestroyedHostIsRefused) {
    std::shared_ptr<RoutineHost> keep = hostObject.GetComponentShared<RoutineHost>();
    scene->DestroyImmediate(hostObject);
    EXPECT_FALSE(keep->StartRoutine(WaitThenNote(journal, 0)));
    // Not even the start line is there: calling the coroutine creates it suspended, and a refused
    // start leaves its body unrun.
    EXPECT_TRUE(journal->lines.empty());
}

Routine Inner(std::shared_ptr<Journal> j, bool endOfFrame) {
    j->Note("inner start");
    if (endOfFrame) {
        co_await EndOfFrame{};
    } else {
        co_await WaitForSeconds{0};
    }
    j->Note("inner resumed");
}

Routine Outer(RoutineHost* host, std::shared_ptr<Journal> j, bool endOfFrame) {
    co_await NextFrame{};
    j->Note("outer");
    // Inner runs to its first wait inside this call, which is why its start line comes before the
    // one noted next.
    host->StartRoutine(Inner(j, endOfFrame));
    j->Note("outer goes on");
}

TEST_F(RoutineTest, RoutineStartedDuringAResumePassWaitsForALaterPass) {
    struct Case {
        bool endOfFrame;
        int innerResumesFramesLater;
    } cases[] = {
        // A zero wait would be due at once, but the pass in progress does not take it.
        {false, 1},
        // The end-of-frame step of the same frame is a later pass.
        {true, 0},
    };
    for (const Case& c : cases) {
        journal->lines.clear();
        host.StartRoutine(Outer(&host, journal, c.endOfFrame));
        const std::string f = std::to_string(Frame() + 1);
        Frames(3);
        // After three frames, Frame() - 2 is the frame Outer resumed in. In the first case f is 1
        // and g is 3 - 2 + 1 = 2; in the second f is 4 and g is 6 - 2 + 0 = 4.
        const std::string g = std::to_string(Frame() - 2 + c.innerResumesFramesLater);
        EXPECT_EQ(journal->lines,
                  (std::vector<std::string>{"outer@" + f, "inner start@" + f, "outer goes on@" + f,
                                            "inner resumed@" + g}))
            << "end of frame: " << c.endOfFrame;
    }
}

class Recorder : public Component, public Updatable {
    PB_COMPONENT(Recorder)
  public:
    std::shared_ptr<Journal> journal;
    void Update() override { journal->Note("update"); }

  protected:
    void OnEnable() override { scene()->AddUpdatable(this); }
    void OnDisable() override { scene()->RemoveUpdatable(this); }
};

Routine EachFrame(std::shared_ptr<Journal> j) {
    for (;;) {
        co_await NextFrame{};
        j->Note("next frame");
    }
}

Routine EachEndOfFrame(std::shared_ptr<Journal> j) {
    for (;;) {
        co_await EndOfFrame{};
        j->Note("end of frame");
    }
}

TEST_F(RoutineTest, FrameStepsComeInTheirOrder) {
    hostObject.AddComponent<Recorder>().journal = journal;
    hooks.tick = [&] { journal->Note("tick"); };
    // Started before the first frame: both resume in frame 1.
    host.StartRoutine(EachEndOfFrame(journal));
    // Started second yet expected first in each frame: the step decides the order, not the start.
    // Neither routine notes anything before its first wait.
    host.StartRoutine(EachFrame(journal));
    Frames(2);
    EXPECT_EQ(journal->lines,
              (std::vector<std::string>{"tick@1", "update@1", "next frame@1", "end of frame@1",
                                        "tick@2", "update@2", "next frame@2", "end of frame@2"}));
}

Routine Throws(std::shared_ptr<Journal> j) {
    co_await NextFrame{};
    j->Note("before");
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
    LogCapture capture(eng->log());
    eng->log().SetStderr(false);
    host.StartRoutine(Throws(journal));
    host.StartRoutine(EachFrame(journal));
    Frames(2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine ended by an exception: boom"));
    EXPECT_EQ(host.RoutineCount(), 1);
    EXPECT_EQ(journal->lines,
              (std::vector<std::string>{"before@1", "next frame@1", "next frame@2"}));
}

// kind picks one wait per turn: 0 the next frame, 1 a time, 2 the end of the frame. Another value
// would loop without ever suspending.
Routine Spin(std::shared_ptr<int> counter, int kind) {
    for (;;) {
        ++*counter;
        if (kind == 0) co_await NextFrame{};
        if (kind == 1) co_await WaitForSeconds{0.05f};
        if (kind == 2) co_await EndOfFrame{};
    }
}

TEST_F(RoutineTest, ResumingDoesNotAllocate) {
    auto counter = std::make_shared<int>(0);
    for (int i = 0; i < 60; ++i) host.StartRoutine(Spin(counter, i % 3));
    Frames(5);
    RoutineScheduler& scheduler = scene->Service<RoutineScheduler>();
    int before = *counter;
    long long allocations = test::AllocationCount();
    for (int i = 0; i < 30; ++i) {
        // The resume steps are called directly instead of through RunFrame, so the count covers
        // resuming alone and not the rest of a frame.
        eng->time().BeginFrame(1.0f / 60.0f);
        scheduler.ResumeWaiting();
        scheduler.ResumeEndOfFrame();
    }
    EXPECT_EQ(test::AllocationCount(), allocations);
    // Twenty routines wait for the next frame and twenty for the end of it, each group adding up
    // to 600 in 30 rounds. Passing 600 therefore takes more than one kind of routine.
    EXPECT_GT(*counter, before + 20 * 30);
}

// Counts once on starting and once per resume except the last, which ends the loop: frames = 2
// counts 2 and needs two resumes to finish.
Routine CountFrames(std::shared_ptr<int> counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++*counter;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StartingAndEndingRoutinesCallsNoAllocator) {
    auto counter = std::make_shared<int>(0);
    // One whole routine runs before counting begins, so first-use allocations stay out of the
    // result. It adds one to the counter, hence steps starts at 1.
    host.StartRoutine(CountFrames(counter, 1));
    Frames(3);
    const RoutineFrameArena::Stats before = RoutineFrameArena::stats();
    alloc::ThreadScope scope;
    int steps = 1;
    // Lengths cycle through 2, 3 and 4: 7 * 2 + 7 * 3 + 6 * 4 = 59, so steps ends at 60.
    for (int i = 0; i < 20; ++i) {
        host.StartRoutine(CountFrames(counter, 2 + i % 3));
        steps += 2 + i % 3;
    }
    // Read before another frame runs, while all 20 routines are suspended and still hold their
    // blocks.
    const int taken = RoutineFrameArena::stats().inUse - before.inUse;
    Frames(6);
    // Taken before the expectations, which may allocate themselves.
    const long long calls = scope.count();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(taken, 20);
    EXPECT_EQ(*counter, steps);
    EXPECT_EQ(host.RoutineCount(), 0);
    const RoutineFrameArena::Stats after = RoutineFrameArena::stats();
    EXPECT_EQ(after.inUse, before.inUse);
    EXPECT_EQ(after.heapFrames, before.heapFrames);
}

Routine BigFrame(std::shared_ptr<int> counter) {
    // Lives across the wait, so it is part of the frame.
    std::array<unsigned char, RoutineFrameArena::kBlockSize + 64> scratch{};
    // In this test *counter is 0 here and still 0 after the wait, so both lines index element 0
    // and the counter ends at 7, provided scratch kept its contents in the frame.
    scratch[static_cast<std::size_t>(*counter) % scratch.size()] = 7;
    co_await NextFrame{};
    *counter += scratch[static_cast<std::size_t>(*counter) % scratch.size()];
}

struct OverflowCase {
    const char* name;
    int extra;      // routines started past the free blocks
    bool bigFrame;  // one frame larger than a block
};

class RoutineOverflowTest : public RoutineTest,
                            public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(RoutineOverflowTest, FramesPastTheArenaComeFromTheHeapRunAndAreLoggedOnce) {
    const OverflowCase& c = GetParam();
    LogCapture capture(eng->log());
    eng->log().SetStderr(false);
    auto counter = std::make_shared<int>(0);
    const RoutineFrameArena::Stats before = RoutineFrameArena::stats();
    // Filling the free blocks and adding extra leaves exactly extra frames without a block. With
    // bigFrame one routine is enough, as its array alone exceeds a block.
    const int routines = c.bigFrame ? 1 : RoutineFrameArena::kBlocks - before.inUse + c.extra;
    for (int i = 0; i < routines; ++i) {
        if (c.bigFrame)
            host.StartRoutine(BigFrame(counter));
        else
            host.StartRoutine(CountFrames(counter, 2));
    }
    const RoutineFrameArena::Stats full = RoutineFrameArena::stats();
    EXPECT_EQ(full.heapFrames - before.heapFrames, c.bigFrame ? 1 : c.extra);
    EXPECT_EQ(host.RoutineCount(), routines);
    Frames(3);
    EXPECT_EQ(*counter, c.bigFrame ? 7 : routines * 2);
    EXPECT_EQ(host.RoutineCount(), 0);
    EXPECT_EQ(RoutineFrameArena::stats().inUse, before.inUse);
    int warnings = 0;
    for (const LogLine& line : capture.Lines())
        warnings += line.level == LogLevel::Warning &&
                    line.text.find("routine frames from the heap") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineOverflowTest,
                         ::testing::Values(OverflowCase{"ArenaFull", 3, false},
                                           OverflowCase{"FrameTooLarge", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pb
