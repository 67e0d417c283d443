#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvent.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuStateTimerShow.h"
#include "game/menus/MenuStateTutorial.h"
#include "unit/game/menus/MenuFixture.h"
#include "unit/game/menus/TestBall.h"

namespace pb {
namespace {

using test::MenuFixture;
using test::TestBall;

/// Counts raises of a game event for as long as it lives.
struct Counter {
    explicit Counter(Event<>& event) : event(event) {
        event.Add(this, [this] { ++count; });
    }
    ~Counter() { event.Remove(this); }
    Event<>& event;
    int count = 0;
};

struct TimerTest : ::testing::Test {
    MenuFixture f;
    TestBall ball{*f.scene};
    MenuHandler& menu = f.Build(ball.ball.get());
    Image& fill = menu.Indicator();
    AudioSource& menuAudio = *menu.AudioSource();
    Counter timeUps{GameEvent::OnTimeUp};

    /// Full clock, then the timer, before any frame has run (the routine's first step adds
    /// nothing), so after n frames n x 0.125 s have been counted.
    void StartFull() {
        fill.SetFillAmount(1);
        menu.ChangeState(MenuStates::InGameTimer);
    }
};

TEST_F(TimerTest, EmptiesOverItsTimeThenRaisesTimeUpOnce) {
    StartFull();
    EXPECT_TRUE(menu.PanelInGame().activeSelf());
    EXPECT_TRUE(menu.BtnClose().activeSelf());
    EXPECT_FALSE(menu.BackGroundFaded().activeSelf());
    f.Frames(40);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f) << "5 s of 10";
    f.Frames(40);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0);
    EXPECT_EQ(timeUps.count, 0) << "raised at the step after the fill reached 0";
    f.Frames(1);
    EXPECT_EQ(timeUps.count, 1);
    EXPECT_EQ(menuAudio.clip(), nullptr);
    EXPECT_FALSE(menuAudio.isPlaying());
    f.Frames(20);
    EXPECT_EQ(timeUps.count, 1);
}

TEST_F(TimerTest, StandsStillWhileTheTimeScaleIsZero) {
    StartFull();
    f.Frames(40);
    f.engine().time().SetTimeScale(0);
    f.Frames(24);  // 3 s of real time
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
    f.engine().time().SetTimeScale(1);
    f.Frames(40);
    EXPECT_EQ(timeUps.count, 0);
    f.Frames(1);
    EXPECT_EQ(timeUps.count, 1) << "after 13 s";
}

TEST_F(TimerTest, TicksFromTheFirstFrameUnderStartShakeAndShakesFromTheNext) {
    f.prefs().SetIsSoundOn(true);
    Transform& clock = menu.Clock().transform();
    const Vec3 initPos = clock.position();
    StartFull();
    // After frame k the fill is 1 - k/80 (0.41 lies between frames, clear of rounding); the
    // tick of frame k sees the fill of frame k - 1, which first drops under 0.41 at frame 48.
    f.Frames(48);
    EXPECT_LT(fill.fillAmount(), 0.41f);
    EXPECT_EQ(menuAudio.clip(), nullptr);
    EXPECT_EQ(clock.position(), initPos);
    f.Frames(1);
    ASSERT_NE(menuAudio.clip(), nullptr);
    EXPECT_EQ(menuAudio.clip()->name(), "Sounds/clock_tick");
    EXPECT_TRUE(menuAudio.isPlaying());
    EXPECT_FLOAT_EQ(menuAudio.volume(), 0.7f);
    EXPECT_EQ(clock.position(), initPos) << "the shake starts a frame after the ticking";
    for (int i = 0; i < 5; ++i) {
        f.Frames(1);
        Vec3 p = clock.position();
        EXPECT_NE(p, initPos);
        EXPECT_LE(std::hypot(p.x - initPos.x, p.y - initPos.y), 5.0f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, initPos.z);
    }

    menu.ChangeState(MenuStates::ShowText, std::string("Out of bounds"));
    EXPECT_EQ(clock.position(), initPos);
    EXPECT_EQ(menuAudio.clip(), nullptr);
    EXPECT_FALSE(menuAudio.isPlaying());
}

TEST_F(TimerTest, EnteredAgainItRunsOnFromWhereItStoodOverTheWholeTime) {
    StartFull();
    f.Frames(40);
    menu.ChangeState(MenuStates::InGameTimer);
    // The new visit's first step counts the last frame's 0.125 s at once.
    f.Frames(40);
    EXPECT_NEAR(fill.fillAmount(), 0.5f * (1 - 5.125f / 10), 1e-5f);
    f.Frames(39);
    EXPECT_EQ(timeUps.count, 0) << "the first visit's routine ended with its visit";
    f.Frames(1);
    EXPECT_EQ(timeUps.count, 1);
}

TEST_F(TimerTest, StoppedBeforeItsTimeItNeverRaisesTimeUp) {
    StartFull();
    f.Frames(20);
    menu.ChangeState(MenuStates::ShowText, std::string("Chip in!"));
    float left = fill.fillAmount();
    f.Frames(100);
    EXPECT_EQ(timeUps.count, 0);
    EXPECT_FLOAT_EQ(fill.fillAmount(), left);
}

TEST_F(TimerTest, CloseButtonClicksMutesTheBallAndEndsTheRunOnce) {
    StartFull();
    f.Frames(2);
    ball.source->SetVolume(1);
    int oneShots = menuAudio.oneShotCount();
    // The game controller answers by changing the menu from inside the raise; a new timer
    // that subscribes meanwhile is not reached by the same press.
    int closes = 0;
    GameEvent::OnGameOverFromClose.Add(&closes, [&] {
        ++closes;
        menu.ChangeState(MenuStates::InGameTimer);
    });
    MenuState* before = menu.CurrentState();
    EXPECT_TRUE(f.engine().input().TapButton("MenuEvent.BtnClose", ""));
    GameEvent::OnGameOverFromClose.Remove(&closes);
    EXPECT_EQ(closes, 1);
    EXPECT_NE(menu.CurrentState(), before);
    EXPECT_FLOAT_EQ(ball.source->volume(), 0);
    EXPECT_EQ(menuAudio.oneShotCount(), oneShots + 1);
    ASSERT_NE(menuAudio.lastOneShotClip(), nullptr);
    EXPECT_EQ(menuAudio.lastOneShotClip()->name(), "Sounds/click");
    // The new timer listens now; the stopped one does not.
    EXPECT_TRUE(f.engine().input().TapButton("MenuEvent.BtnClose", ""));
    EXPECT_EQ(menuAudio.oneShotCount(), oneShots + 2);
}

struct TutorialTest : ::testing::Test {
    MenuFixture f;
    TestBall ball{*f.scene};
    MenuHandler& menu = f.Build(ball.ball.get());
    Animator& hand = *f.tutorialScene.handGesture;
    Text& hint = menu.TxtGameState();
    Input& input = f.engine().input();

    void Press() { input.Press(input.screenCentre()); }
    void Release() { input.Release(); }
};

TEST_F(TutorialTest, TouchThenReleaseEndsItAndStoresItPassed) {
    menu.ChangeState(MenuStates::Tutorial);
    EXPECT_TRUE(hand.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(hand.transform().position().x, 4) << "at the camera's x";
    EXPECT_TRUE(menu.PanelInGame().activeSelf());
    EXPECT_TRUE(menu.BtnClose().activeSelf());
    EXPECT_TRUE(hint.gameObject().activeSelf());
    EXPECT_EQ(hint.text(), "Touch and hold");
    EXPECT_TRUE(hand.GetBool("IsHold"));
    EXPECT_FALSE(hand.GetBool("IsRelease"));

    f.Frames(3);  // nothing pressed: nothing changes
    EXPECT_EQ(hint.text(), "Touch and hold");
    Press();
    f.Frame();
    EXPECT_EQ(hint.text(), "Release");
    EXPECT_FALSE(hand.GetBool("IsHold"));
    EXPECT_TRUE(hand.GetBool("IsRelease"));
    EXPECT_EQ(hand.currentStateName(), "Release");
    EXPECT_FALSE(f.prefs().IsTutorialPassed());

    Release();
    f.Frame();
    EXPECT_FALSE(hint.gameObject().activeSelf());
    EXPECT_FALSE(hand.gameObject().activeSelf());
    EXPECT_TRUE(f.prefs().IsTutorialPassed());
    // The state stays current with the HUD until the game moves on.
    EXPECT_EQ(menu.State(), MenuStates::Tutorial);
    EXPECT_TRUE(menu.PanelInGame().activeSelf());
    EXPECT_TRUE(menu.BtnClose().activeSelf());
}

TEST_F(TutorialTest, PressAndReleaseInOneFrameCountOnlyAsThePress) {
    menu.ChangeState(MenuStates::Tutorial);
    Press();
    Release();
    f.Frame();
    EXPECT_EQ(hint.text(), "Release");
    EXPECT_TRUE(hint.gameObject().activeSelf());
    f.Frames(2);
    EXPECT_FALSE(f.prefs().IsTutorialPassed());
    // A further press is not a step either; its release ends the tutorial.
    Press();
    f.Frame();
    EXPECT_TRUE(hint.gameObject().activeSelf());
    Release();
    f.Frame();
    EXPECT_TRUE(f.prefs().IsTutorialPassed());
}

TEST_F(TutorialTest, AReleaseBeforeAnyPressChangesNothing) {
    Press();
    f.Frame();
    menu.ChangeState(MenuStates::Tutorial);  // entered while the finger is down
    Release();
    f.Frame();
    EXPECT_EQ(hint.text(), "Touch and hold");
    EXPECT_FALSE(f.prefs().IsTutorialPassed());
}

TEST_F(TutorialTest, CloseButtonMutesTheBallEndsTheRunAndLeavesTheFlagFalse) {
    menu.ChangeState(MenuStates::Tutorial);
    f.Frame();
    Counter closes(GameEvent::OnGameOverFromClose);
    ball.source->SetVolume(1);
    EXPECT_TRUE(input.TapButton("MenuEvent.BtnClose", ""));
    EXPECT_EQ(closes.count, 1);
    EXPECT_FLOAT_EQ(ball.source->volume(), 0);
    f.Frame();
    EXPECT_EQ(hint.text(), "Touch and hold") << "the button's tap is not the game's touch";
    EXPECT_FALSE(f.prefs().IsTutorialPassed());
    // Left before the release: the hand and the hint go, the flag stays false.
    menu.ChangeState(MenuStates::InGameTimer);
    EXPECT_FALSE(hand.gameObject().activeSelf());
    EXPECT_FALSE(f.prefs().IsTutorialPassed());
    menu.ChangeState(MenuStates::ShowText, std::string("Out of bounds"));
    MenuEvent::OnBtnClose.Raise();
    EXPECT_EQ(closes.count, 1) << "stopped states no longer listen";
}

}  // namespace
}  // namespace pb
