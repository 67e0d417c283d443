/*
 * Posts synthetic window and app events, runs single frames and checks that the game stands still
 * while the player is away. The first test is a table: each step posts its events, runs one frame,
 * then compares the pause flags, clock, frame count and tick count with the values from before
 * that frame. The others check that a pause leaves no jump in time behind, and that quitting ends
 * the loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Ev = SyntheticEvents;

// Counts how often a frame really reached the game, which a paused frame must not do.
struct CountingHooks : FrameHooks {
    int ticks = 0;
    void Tick() override { ++ticks; }
};

TEST(AppLifecycle, GameTimeAndAudioStopWhileAwayAndResumeAfter) {
    struct Step {
        // Posted together before the step's single frame; paused is the state expected after it.
        std::vector<std::function<void()>> events;
        bool paused;
    };
    // W and A wrap an event in a function, so building the table posts nothing until its step
    // runs.
    auto W = [](Ev::Window w) { return [w] { Ev::PostWindow(w); }; };
    auto A = [](Ev::App a) { return [a] { Ev::PostApp(a); }; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The step without events in "focus" shows that a pause lasts until something ends it. Lost
    // focus and minimising count as separate reasons, so restoring the window alone does not
    // resume. In the last case both events are handled before the frame decides, so it runs as
    // usual.
    const Case cases[] = {
        {"minimise", {{{W(Ev::Window::Minimized)}, true}, {{W(Ev::Window::Restored)}, false}}},
        {"focus",
         {{{W(Ev::Window::FocusLost)}, true}, {{}, true}, {{W(Ev::Window::FocusGained)}, false}}},
        {"hidden", {{{W(Ev::Window::Hidden)}, true}, {{W(Ev::Window::Shown)}, false}}},
        {"background",
         {{{A(Ev::App::WillEnterBackground), A(Ev::App::DidEnterBackground)}, true},
          {{A(Ev::App::DidEnterForeground)}, false}}},
        {"minimised and unfocused: both must end",
         {{{W(Ev::Window::FocusLost), W(Ev::Window::Minimized)}, true},
          {{W(Ev::Window::Restored)}, true},
          {{W(Ev::Window::FocusGained)}, false}}},
        {"away and back within one frame",
         {{{W(Ev::Window::Minimized), W(Ev::Window::Restored)}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps one case's pause from leaking into the next.
        test::HeadlessEngine eng;
        eng->log().SetStderr(false);
        Scene scene(*eng);
        CountingHooks hooks;
        ASSERT_TRUE(eng->RunFrame(scene, &hooks));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = c.steps[i];
            for (auto& post : step.events) post();
            double before = eng->time().time();
            long long frame = eng->time().frameCount();
            int ticks = hooks.ticks;
            // RunFrame has to return true even when paused, because false means that the loop
            // should end.
            ASSERT_TRUE(eng->RunFrame(scene, &hooks));
            EXPECT_EQ(eng->appPaused(), step.paused);
            EXPECT_EQ(eng->audio().appPaused(), step.paused);
            EXPECT_EQ(eng->time().time() > before, !step.paused);
            EXPECT_EQ(eng->time().frameCount(), frame + (step.paused ? 0 : 1));
            EXPECT_EQ(hooks.ticks, ticks + (step.paused ? 0 : 1));
        }
    }
}

TEST(AppLifecycle, FirstFrameAfterAPauseIsAnOrdinaryFrame) {
    test::HeadlessEngine eng;
    eng->log().SetStderr(false);
    Scene scene(*eng);
    eng->RunFrame(scene, nullptr);
    Ev::PostWindow(Ev::Window::Minimized);
    for (int i = 0; i < 5; ++i) eng->RunFrame(scene, nullptr);
    Ev::PostWindow(Ev::Window::Restored);
    eng->RunFrame(scene, nullptr);
    // The five paused frames must not be added to this delta, or movement would jump on return.
    EXPECT_FLOAT_EQ(eng->time().deltaTime(), eng->options().fixedFrameSeconds);
    // One frame before the pause and one after; the five in between do not count.
    EXPECT_EQ(eng->time().frameCount(), 2);
}

TEST(AppLifecycle, QuitAndWindowCloseEndTheLoop) {
    // The unary plus turns each lambda into a plain function pointer, giving both the same type,
    // which the braced list needs.
    for (auto post : {+[] { Ev::PostQuit(); }, +[] { Ev::PostWindow(Ev::Window::Close); }}) {
        test::HeadlessEngine eng;
        Scene scene(*eng);
        EXPECT_TRUE(eng->RunFrame(scene, nullptr));
        post();
        EXPECT_FALSE(eng->RunFrame(scene, nullptr));
        EXPECT_TRUE(eng->quitRequested());
    }
}

}  // namespace
}  // namespace pb
