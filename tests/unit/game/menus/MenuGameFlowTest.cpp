// The menu in the whole game: the controller drives it, the scripted "button" input reaches
// the hubs, the tutorial hands over to the clock.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/menus/MenuStateEarnCoins.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/menus/MenuTestEvent.h"
#include "unit/game/flow/RunRig.h"

namespace pb {
namespace {

using test::RunRig;

// Each test gets its own directory, input file, engine and rig. Both pointers are null until Start
// has run, so a test calls Start before it touches run.
struct MenuFlowTest : ::testing::Test {
    test::TempDir dir;
    // Derived from dir, so dir has to stay declared above it: members are initialised in
    // declaration order.
    std::string inputFile = (dir.path() / "input.txt").string();
    std::unique_ptr<test::HeadlessEngine> eng;
    std::unique_ptr<RunRig> run;

    /// An engine whose scripted input is `script` (one event a line).
    void Start(const std::string& script = "") {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the engine is built with its path.
        std::ofstream(inputFile) << script;
        EngineOptions o = RunRig::Options();
        o.inputFile = inputFile;
        eng = std::make_unique<test::HeadlessEngine>(o);
        RegisterGameComponents((*eng)->registry());
        run = std::make_unique<RunRig>(*eng);
    }
    // The rig was built on the engine, so it is destroyed first. Both are gone before dir, because
    // members are destroyed only after this body has run.
    ~MenuFlowTest() override {
        run.reset();
        eng.reset();
    }
};

TEST_F(MenuFlowTest, AFreshStorePlaysTheTutorialOnceThenTheClock) {
    Start();
    run->Launch();
    run->Frames(1);
    EXPECT_EQ(run->menu().State(), MenuStates::Tutorial);
    EXPECT_EQ(run->menu().TxtGameState().text(), "Touch and hold");
    run->Press();
    // Holding the press for 20 frames moves the hint on to "Release". Letting go is what then
    // stores the tutorial as passed.
    run->Frames(20);
    EXPECT_EQ(run->menu().TxtGameState().text(), "Release");
    run->Release();
    run->Frames(1);
    EXPECT_TRUE(run->prefs().IsTutorialPassed());
    EXPECT_FALSE(run->menu().TxtGameState().gameObject().activeSelf());

    // The second launch runs on the same engine and preferences. The flag stored by the first run
    // is what now leads to the clock instead of the tutorial.
    run->Close();
    run->Launch();
    run->Frames(1);
    EXPECT_EQ(run->menu().State(), MenuStates::InGameTimer);
    EXPECT_LT(run->menu().Indicator().fillAmount(), 1);
}

TEST_F(MenuFlowTest, TheHudStartShowsTheLevelScoreAndAFullClockWithoutCloseButton) {
    Start();
    run->prefs().SetIsTutorialPassed(true);
    run->Launch();
    run->Frames(30);
    run->controller().SetLevelScore(12);
    // No frame runs between this change and the checks, so everything expected below has to be in
    // place when ChangeState returns. The score is set first for the same reason.
    run->menu().ChangeState(MenuStates::InGameStart);
    EXPECT_EQ(run->menu().TxtLevelNumb().text(), "12");
    EXPECT_FLOAT_EQ(run->menu().Indicator().fillAmount(), 1);
    EXPECT_FALSE(run->menu().BtnClose().activeSelf());
    EXPECT_FALSE(run->menu().BackGroundFaded().activeSelf());
    EXPECT_TRUE(run->menu().Clock().gameObject().activeSelf());
    EXPECT_TRUE(run->menu().PanelInGame().activeSelf());
}

TEST_F(MenuFlowTest, TheScriptedCloseButtonEndsTheRunIntoTheGameOverMenu) {
    // A script line gives the frame, the kind of event, the handler and here also the path of the
    // button's object. With frame 30, the 29 frames below still find the clock running, and the
    // one after them delivers the tap.
    Start("30 button MenuEvent.BtnClose Canvas/HUD/BtnClose\n");
    run->prefs().SetIsTutorialPassed(true);
    run->Launch();
    run->Frames(29);
    ASSERT_EQ(run->menu().State(), MenuStates::InGameTimer);
    AudioSource* ballSource = run->ball().AuSource();
    ASSERT_NE(ballSource, nullptr);
    EXPECT_FLOAT_EQ(ballSource->volume(), 1);
    run->Frames(1);
    EXPECT_EQ(run->menu().State(), MenuStates::GameOver);
    EXPECT_EQ(run->controller().State(), GameController::GameStates::GameOver);
    EXPECT_FLOAT_EQ(ballSource->volume(), 0);
    // The clock stopped where it stood: its routine ended with its visit.
    float fill = run->menu().Indicator().fillAmount();
    run->Frames(60);
    EXPECT_FLOAT_EQ(run->menu().Indicator().fillAmount(), fill);
    EXPECT_EQ(run->menu().AudioSource()->clip(), nullptr);
}

TEST_F(MenuFlowTest, ClosingTheTutorialLeavesItToBePlayedAgain) {
    // The handler is named without an object path here. Frame 10 is the last of the ten frames run
    // below, so the tap has arrived by the time of the checks.
    Start("10 button MenuEvent.BtnClose\n");
    run->Launch();
    run->Frames(10);
    EXPECT_EQ(run->menu().State(), MenuStates::GameOver);
    EXPECT_FLOAT_EQ(run->ball().AuSource()->volume(), 0);
    EXPECT_FALSE(run->prefs().IsTutorialPassed());
    EXPECT_FALSE(run->scene->Find("TutorialHand")->activeSelf());
}

TEST_F(MenuFlowTest, TheTestHubForcesEveryStateFromWhereverTheMenuIs) {
    Start();
    run->prefs().SetIsTutorialPassed(true);
    run->Launch();
    run->Frames(5);
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything. They
        // reach the hubs as static members of MenuTestEvent.
        void (*raise)();
        MenuStates expected;
    } cases[] = {
        {[] { MenuTestEvent::GameOver.Raise(); }, MenuStates::GameOver},
        {[] { MenuTestEvent::Gift.Raise(); }, MenuStates::Gift},
        {[] { MenuTestEvent::EarnCoins.Raise(5); }, MenuStates::EarnCoins},
        {[] { MenuTestEvent::RateUs.Raise(); }, MenuStates::RateUs},
        {[] { MenuTestEvent::RewardedVideo.Raise(); }, MenuStates::Revive4Video},
        {[] { MenuTestEvent::ShowText.Raise("Forced"); }, MenuStates::ShowText},
        {[] { MenuTestEvent::Tutorial.Raise(); }, MenuStates::Tutorial},
        {[] { MenuTestEvent::InGameStart.Raise(); }, MenuStates::InGameStart},
        {[] { MenuTestEvent::InGameTimer.Raise(); }, MenuStates::InGameTimer},
    };
    // The order of the table matters: each state is forced from the one the previous case left,
    // the first from the running clock. The old pointer is only compared, never dereferenced, and
    // shows that the current state is another object.
    for (const Case& c : cases) {
        MenuState* before = run->menu().CurrentState();
        c.raise();
        EXPECT_EQ(run->menu().State(), c.expected) << MenuStateName(c.expected);
        EXPECT_NE(run->menu().CurrentState(), before) << MenuStateName(c.expected);
        run->Frames(2);
    }
    // The loop checked only which state came up. EarnCoins is raised again, now from the clock, to
    // see that the argument 5 reaches the state.
    MenuTestEvent::EarnCoins.Raise(5);
    auto* reward = dynamic_cast<MenuStateEarnCoins*>(run->menu().CurrentState());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->CoinsEarned(), 5);
}

}  // namespace
}  // namespace pb
