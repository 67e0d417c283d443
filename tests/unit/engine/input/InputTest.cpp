/*
 * Posts synthetic SDL events and checks how Input turns them into a single pointer and one-frame
 * key presses. Each test queues events, runs a frame through the fixture's Frame(), and compares
 * what the tick saw, since the down and up flags last for that frame alone. Mouse and touch share
 * the one pointer, so much of the file is about which events must be ignored. Other tests cover
 * forced releases, presses claimed by a button, and events that arrive while the app is paused.
 * Frames in a test share one engine, so held state carries from step to step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Ev = SyntheticEvents;

/// What the game's tick (frame step 4) sees of the pointer in one frame.
struct Seen {
    bool down = false, up = false, held = false;
    Vec2 position{};
    bool operator==(const Seen&) const = default;
};

// Makes a failed EXPECT_EQ show the flags and position.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << ", up " << s.up << ", held " << s.held << ", at "
              << s.position.x << "," << s.position.y << "}";
}

class InputTest : public ::testing::Test {
  protected:
    InputTest() : eng(640, 480), scene(*eng) { eng->log().SetStderr(false); }

    /// Runs one frame and returns the raw pointer as the tick saw it; `during` runs in the tick
    /// too (the "this frame" flags are cleared once the frame ends).
    Seen Frame(std::function<void()> during = {}) {
        struct Hooks : FrameHooks {
            Input& input;
            std::function<void()> during;
            Seen seen;
            Hooks(Input& i, std::function<void()> d) : input(i), during(std::move(d)) {}
            void Tick() override {
                // The raw pointer, which also shows presses that a claim hides from the game.
                seen = {input.pointerDown(), input.pointerUp(), input.pointerHeld(),
                        input.pointerPosition()};
                // Runs inside the tick, while the flags of this frame are still set.
                if (during) during();
            }
        } hooks(eng->input(), std::move(during));
        EXPECT_TRUE(eng->RunFrame(scene, &hooks));
        return hooks.seen;
    }

    // Declared ahead of the scene, which is built from the engine and must be destroyed before it.
    test::HeadlessEngine eng;
    Scene scene;
};

TEST_F(InputTest, MouseButtonIsThePointer) {
    Ev::PostMouseMotion(10, 20);
    EXPECT_EQ(Frame(), (Seen{false, false, false, {10, 20}}));
    Ev::PostMouseButton(true, 100, 50);
    // The button event carries its own position: the pointer jumps from (10, 20) to (100, 50)
    // without a motion event.
    EXPECT_EQ(Frame(), (Seen{true, false, true, {100, 50}}));
    Ev::PostMouseMotion(120, 60);
    EXPECT_EQ(Frame(), (Seen{false, false, true, {120, 60}}));
    Ev::PostMouseButton(false, 130, 70);
    EXPECT_EQ(Frame(), (Seen{false, true, false, {130, 70}}));
    EXPECT_EQ(Frame(), (Seen{false, false, false, {130, 70}}));
    // The press position keeps the point where the press began, even after the drag and the
    // release at (130, 70).
    EXPECT_EQ(eng->input().pressPosition(), (Vec2{100, 50}));
}

// A quick click must not be lost: down and up are both set, while held shows the state after the
// last event and is false.
TEST_F(InputTest, PressAndReleaseInOneFrameShowBoth) {
    Ev::PostMouseButton(true, 5, 5);
    Ev::PostMouseButton(false, 5, 5);
    EXPECT_EQ(Frame(), (Seen{true, true, false, {5, 5}}));
    EXPECT_EQ(Frame(), (Seen{false, false, false, {5, 5}}));
}

TEST_F(InputTest, TouchIsOnePressNotTwo) {
    // SDL sends a finger and, for the same touch, a mouse copy: only the finger counts.
    Ev::PostFinger(Ev::Finger::Down, 7, 0.25f, 0.5f);
    Ev::PostMouseButton(true, 160, 240, /*fromTouch=*/true);
    // If this copy counted, the pointer would end at (300, 300) instead of staying at the finger's
    // point.
    Ev::PostMouseMotion(300, 300, /*fromTouch=*/true);
    // Finger coordinates are fractions of the window: 0.25 of 640 is 160 and 0.5 of 480 is 240.
    EXPECT_EQ(Frame(), (Seen{true, false, true, {160, 240}}));
    Ev::PostMouseButton(false, 160, 240, /*fromTouch=*/true);
    // The copied mouse release must not end the press, because the finger is still down.
    EXPECT_EQ(Frame(), (Seen{false, false, true, {160, 240}}));
    Ev::PostFinger(Ev::Finger::Motion, 7, 0.5f, 0.5f);
    EXPECT_EQ(Frame(), (Seen{false, false, true, {320, 240}}));
    Ev::PostFinger(Ev::Finger::Up, 7, 0.5f, 0.25f);
    EXPECT_EQ(Frame(), (Seen{false, true, false, {320, 120}}));
}

// The opposite case to the touch test: here the mouse is the real device and the finger is the
// copy.
TEST_F(InputTest, FingersMadeFromTheMouseAreDropped) {
    Ev::PostMouseButton(true, 40, 40);
    Ev::PostFinger(Ev::Finger::Down, 0, 0.0625f, 0.0833f, /*fromMouse=*/true);
    EXPECT_EQ(Frame(), (Seen{true, false, true, {40, 40}}));
    Ev::PostFinger(Ev::Finger::Up, 0, 0.0625f, 0.0833f, /*fromMouse=*/true);
    // Had the copied finger's release counted, held would be false here.
    EXPECT_EQ(Frame(), (Seen{false, false, true, {40, 40}}));
}

// While finger 1 is down, a second finger and even a real mouse button can neither move the
// pointer, press again nor release it.
TEST_F(InputTest, OnlyTheFirstFingerIsThePointer) {
    Ev::PostFinger(Ev::Finger::Down, 1, 0.5f, 0.5f);
    EXPECT_EQ(Frame(), (Seen{true, false, true, {320, 240}}));
    Ev::PostFinger(Ev::Finger::Down, 2, 0.1f, 0.1f);
    Ev::PostFinger(Ev::Finger::Motion, 2, 0.2f, 0.2f);
    Ev::PostMouseButton(true, 1, 1);
    EXPECT_EQ(Frame(), (Seen{false, false, true, {320, 240}}));
    Ev::PostFinger(Ev::Finger::Up, 2, 0.2f, 0.2f);
    Ev::PostMouseButton(false, 1, 1);
    EXPECT_EQ(Frame(), (Seen{false, false, true, {320, 240}}));
    Ev::PostFinger(Ev::Finger::Up, 1, 0.5f, 0.5f);
    EXPECT_EQ(Frame(), (Seen{false, true, false, {320, 240}}));
}

TEST_F(InputTest, LeavingTheWindowWhileHeldReleases) {
    struct Case {
        const char* name;
        bool finger;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*leave)();
    };
    // Out of the window means beyond its 640 pixels: x = 700 for the mouse, and 1.2, or 768
    // pixels, for the finger.
    const Case cases[] = {
        {"mouse leaves", false, [] { Ev::PostWindow(Ev::Window::Leave); }},
        {"mouse moves out", false, [] { Ev::PostMouseMotion(700, 100); }},
        {"mouse, focus lost", false, [] { Ev::PostWindow(Ev::Window::FocusLost); }},
        {"finger moves out", true, [] { Ev::PostFinger(Ev::Finger::Motion, 3, 1.2f, 0.5f); }},
        {"finger, minimised", true, [] { Ev::PostWindow(Ev::Window::Minimized); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.finger)
            Ev::PostFinger(Ev::Finger::Down, 3, 0.5f, 0.5f);
        else
            Ev::PostMouseButton(true, 320, 240);
        EXPECT_TRUE(Frame().held);
        c.leave();
        // Restored and FocusGained are posted in every case and before the frame, so that the tick
        // runs even after Minimized. The release must still show, although the window is back by
        // then.
        Ev::PostWindow(Ev::Window::Restored);
        Ev::PostWindow(Ev::Window::FocusGained);
        Seen seen = Frame();
        EXPECT_TRUE(seen.up);
        EXPECT_FALSE(seen.held);
        // The late up event of the same press changes nothing.
        if (c.finger)
            Ev::PostFinger(Ev::Finger::Up, 3, 0.5f, 0.5f);
        else
            Ev::PostMouseButton(false, 320, 240);
        // This frame also clears the pointer for the next case, as all cases share one engine.
        seen = Frame();
        EXPECT_FALSE(seen.up);
        EXPECT_FALSE(seen.down);
    }
}

// Whether a press belongs to a button is decided where it starts and holds until its release. The
// raw pointer shows the press either way; the gamePointer calls leave it out.
TEST_F(InputTest, ClaimedPressesStayOutOfTheGameView) {
    Input& input = eng->input();
    // A "button" covers the left 100 pixels.
    input.SetPressClaim([](Vec2 p) { return p.x < 100; });
    struct Game {
        bool down, up, held;
        bool operator==(const Game&) const = default;
    };
    Game game{};
    bool claimed = false;
    // Returns the raw view, and fills `game` and `claimed` from the same tick.
    auto frame = [&] {
        return Frame([&] {
            game = {input.gamePointerDown(), input.gamePointerUp(), input.gamePointerHeld()};
            claimed = input.pressClaimed();
        });
    };

    Ev::PostMouseButton(true, 50, 50);
    EXPECT_TRUE(frame().down);
    EXPECT_TRUE(claimed);
    EXPECT_EQ(game, (Game{false, false, false}));
    Ev::PostMouseMotion(400, 50);  // dragging off the button keeps it the button's press
    EXPECT_TRUE(frame().held);
    EXPECT_EQ(game, (Game{false, false, false}));
    Ev::PostMouseButton(false, 400, 50);
    EXPECT_TRUE(frame().up);
    EXPECT_EQ(game, (Game{false, false, false}));

    // The next press, away from the button, is the game's again.
    Ev::PostMouseButton(true, 400, 50);
    frame();
    EXPECT_FALSE(claimed);
    EXPECT_EQ(game, (Game{true, false, true}));
    Ev::PostMouseButton(false, 400, 50);
    frame();
    EXPECT_EQ(game, (Game{false, true, false}));

    // A press released on the button it did not start on is still the game's.
    Ev::PostMouseButton(true, 400, 50);
    // Released at x = 50, inside the claimed area, but the press began at x = 400, so the game
    // sees both down and up.
    Ev::PostMouseButton(false, 50, 50);
    frame();
    EXPECT_EQ(game, (Game{true, true, false}));

    // With the claim removed, a press at x = 50 goes to the game, where the same point was claimed
    // before.
    input.SetPressClaim(nullptr);
    Ev::PostMouseButton(true, 50, 50);
    frame();
    EXPECT_EQ(game, (Game{true, false, true}));
}

TEST_F(InputTest, KeysGoDownForOneFrame) {
    auto r = Input::KeyFromName("R");
    auto space = Input::KeyFromName("space");
    ASSERT_TRUE(r && space);
    Input& input = eng->input();
    Ev::PostKey(*r);
    Ev::PostKey(*space, /*repeat=*/true);
    // Each flag starts at the opposite of the value expected, so the checks fail if the tick never
    // runs.
    bool rDown = false, rByName = false, spaceDown = true;
    Frame([&] {
        rDown = input.keyDown(*r);
        rByName = input.keyDown("r");
        spaceDown = input.keyDown(*space);
    });
    EXPECT_TRUE(rDown);
    EXPECT_TRUE(rByName);
    // A key repeat is not a new press, so holding a key does not report it down again.
    EXPECT_FALSE(spaceDown);
    // rDown is still true from the frame before, so false here was really read in this tick.
    Frame([&] { rDown = input.keyDown(*r); });
    EXPECT_FALSE(rDown);
}

// Lookup ignores case, and a letter gives its lower-case key code. An unknown or empty name gives
// no value.
TEST_F(InputTest, KeyNamesAreSdlNames) {
    EXPECT_EQ(Input::KeyFromName("R"), KeyCode{'r'});
    EXPECT_EQ(Input::KeyFromName("Space"), KeyCode{' '});
    EXPECT_EQ(Input::KeyFromName("SPACE"), KeyCode{' '});
    EXPECT_TRUE(Input::KeyFromName("Left Shift"));
    EXPECT_TRUE(Input::KeyFromName("Escape"));
    EXPECT_NE(Input::KeyFromName("Return"), Input::KeyFromName("Escape"));
    EXPECT_FALSE(Input::KeyFromName("NoSuchKey"));
    EXPECT_FALSE(Input::KeyFromName(""));
}

TEST_F(InputTest, EventsWhilePausedReachTheNextFrameThatRuns) {
    Ev::PostWindow(Ev::Window::Minimized);
    // This frame handles the minimise event, which pauses the app.
    Frame();
    ASSERT_TRUE(eng->appPaused());
    Ev::PostFinger(Ev::Finger::Down, 9, 0.5f, 0.5f);
    Ev::PostFinger(Ev::Finger::Up, 9, 0.5f, 0.5f);
    // A frame run while paused still returns true, and it must not swallow the finger events
    // queued before it.
    EXPECT_TRUE(eng->RunFrame(scene, nullptr));
    Ev::PostWindow(Ev::Window::Restored);
    // The whole tap, made while paused, shows up as down and up in the first frame after the
    // restore.
    EXPECT_EQ(Frame(), (Seen{true, true, false, {320, 240}}));
}

}  // namespace
}  // namespace pb
