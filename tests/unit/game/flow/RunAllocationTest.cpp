// Steady play allocates nothing while the aim swings and the shot charges.
#define PB_COUNTING_NEW_DEFINITIONS
#include "support/CountingNew.h"

#include <gtest/gtest.h>

#include "engine/platform/ScriptedNetworkMonitor.h"
#include "unit/game/flow/RunRig.h"

namespace pb {
namespace {

TEST(RunAllocation, SwingAndChargeFramesAllocateNothing) {
    // Offline, analytics stay in their connection check: their one-off start (at 2 s, inside
    // the charge frames below) builds a thread and records, which is start-up, not play.
    EngineOptions options = test::RunRig::Options();
    options.network = std::make_shared<ScriptedNetworkMonitor>(NetworkReachability::NotReachable);
    test::HeadlessEngine eng{options};
    RegisterGameComponents(eng->registry());
    test::RunRig run(eng);
    run.prefs().SetIsTutorialPassed(true);
    run.Launch();
    run.Frames(30);
    long long before = test::AllocationCount();
    run.Frames(60);  // the aim swings, the shot clock runs
    EXPECT_EQ(test::AllocationCount() - before, 0) << "swing";

    run.Press();
    run.Frames(2);  // the change of state itself builds a state object
    before = test::AllocationCount();
    run.Frames(60);  // the dots light and fade
    EXPECT_EQ(test::AllocationCount() - before, 0) << "charge";
}

}  // namespace
}  // namespace pb
