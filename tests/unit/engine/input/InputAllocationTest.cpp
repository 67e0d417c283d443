/*
 * Runs a headless engine for 60 frames of posted mouse, key and scripted input, and checks that
 * the allocation count does not move after three warm-up frames.
 */
#define PB_COUNTING_NEW_DEFINITIONS
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/Input.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/scene/Scene.h"
#include "support/CountingNew.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Ev = SyntheticEvents;

// Steady play: events polled, mapped and scripted every frame without touching the heap.
TEST(InputAllocation, FramesWithPointerKeysAndScriptDoNotAllocate) {
    test::TempDir dir;
    {
        std::ofstream script(dir.path() / "input.txt");
        // The first scripted frame, 4, is i = 3 in the loops below, so the script's events all
        // fall inside the measured stretch.
        for (int f = 4; f < 60; f += 4)
            script << f << " press\n" << f + 1 << " tap 10 20\n" << f + 2 << " key Space\n";
    }
    EngineOptions o = test::HeadlessOptions(dir, 320, 240);
    o.inputFile = (dir.path() / "input.txt").string();
    o.noRender = true;
    Engine engine(o);
    engine.log().SetStderr(false);
    Scene scene(engine);
    auto space = Input::KeyFromName("Space").value();
    int seenDowns = 0;
    struct Hooks : FrameHooks {
        Input& input;
        int& downs;
        Hooks(Input& i, int& d) : input(i), downs(d) {}
        void Tick() override { downs += input.gamePointerDown() ? 1 : 0; }
    } hooks(engine.input(), seenDowns);
    auto frame = [&](int i) {
        Ev::PostMouseMotion(i % 300, 100);
        if (i % 3 == 0) Ev::PostMouseButton(true, 50, 50);
        if (i % 3 == 1) Ev::PostMouseButton(false, 50, 50);
        Ev::PostKey(space);
        // A failure here returns from the lambda alone; the loops that call it carry on.
        ASSERT_TRUE(engine.RunFrame(scene, &hooks));
    };
    for (int i = 0; i < 3; ++i) frame(i);
    long long before = test::AllocationCount();
    for (int i = 3; i < 60; ++i) frame(i);
    EXPECT_EQ(test::AllocationCount() - before, 0);
    // Posted presses come at i = 0, 3, ..., 57, which is 20 frames, so passing 20 also takes
    // presses from the script.
    EXPECT_GT(seenDowns, 20);
}

}  // namespace
}  // namespace pb
