// Steady frames of the HUD states must not touch the heap: the clock routine, the shake, the
// tutorial's input checks and the state text's tweens run on what their visit set up.

#define PB_COUNTING_NEW_DEFINITIONS
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "support/CountingNew.h"
#include "unit/game/menus/MenuFixture.h"
#include "unit/game/menus/TestBall.h"

namespace pb {
namespace {

TEST(MenuAllocation, SteadyFramesOfTheHudStatesAllocateNothing) {
    test::MenuFixture f;
    test::TestBall ball(*f.scene);
    MenuHandler& menu = f.Build(ball.ball.get());
    f.prefs().SetIsSoundOn(true);
    menu.Indicator().SetFillAmount(1);
    menu.ChangeState(MenuStates::InGameTimer);
    f.Frames(52);  // under startShake: ticking and shaking
    long long before = test::AllocationCount();
    f.Frames(20);
    EXPECT_EQ(test::AllocationCount() - before, 0) << "clock running low";

    menu.ChangeState(MenuStates::ShowText, std::string("Hole in one!"));
    f.Frames(1);
    before = test::AllocationCount();
    f.Frames(6);
    EXPECT_EQ(test::AllocationCount() - before, 0) << "state text popping up";

    menu.ChangeState(MenuStates::Tutorial);
    f.Frames(2);
    Input& input = f.engine().input();
    input.Press(input.screenCentre());
    f.Frames(2);
    before = test::AllocationCount();
    f.Frames(20);
    EXPECT_EQ(test::AllocationCount() - before, 0) << "tutorial waiting for the release";
}

}  // namespace
}  // namespace pb
