// The window: F11 and Alt+Enter switch it to fullscreen and back, and the choice is there at
// the next start. One asked to open later opens at the first frame (or when asked), once, at
// the size its scene was built for. SDL's offscreen video driver gives a real window without a
// display.

#include <gtest/gtest.h>

#include <cstdlib>

#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define PB_LSAN_SCOPED_DISABLER __lsan::ScopedDisabler lsanOff
#else
#define PB_LSAN_SCOPED_DISABLER
#endif

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

EngineOptions WindowOptions(const test::TempDir& data, bool openLater = false) {
    // Set before the engine starts SDL; each test runs in a process of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineOptions o = test::HeadlessOptions(data, 640, 480);
    o.headless = false;
    o.openWindowLater = openLater;
    return o;
}

void Frame(Engine& engine, Scene& scene) { ASSERT_TRUE(engine.RunFrame(scene, nullptr)); }

TEST(Fullscreen, F11SwitchesItAndTheNextStartRemembers) {
    // The offscreen driver's system libraries keep what they allocate and are unloaded at
    // SDL_Quit, so their leaks cannot be named in the suppressions; every other test checks
    // the engine's own allocations.
    PB_LSAN_SCOPED_DISABLER;
    test::TempDir data;
    {
        Engine engine(WindowOptions(data));
        engine.log().SetStderr(false);
        Scene scene(engine);
        if (!engine.render().window()) GTEST_SKIP() << "no window without a display";
        EXPECT_FALSE(engine.render().fullscreen());
        SyntheticEvents::PostKey(*Input::KeyFromName("F11"));
        Frame(engine, scene);
        ASSERT_TRUE(engine.render().fullscreen());
        EXPECT_EQ(engine.store().GetInt(Engine::kFullscreenKey), 1);
    }
    {
        Engine engine(WindowOptions(data));
        engine.log().SetStderr(false);
        EXPECT_TRUE(engine.render().fullscreen()) << "restored at start";
        Scene scene(engine);
        SyntheticEvents::PostKey(*Input::KeyFromName("F11"));
        Frame(engine, scene);
        EXPECT_FALSE(engine.render().fullscreen());
        EXPECT_EQ(engine.store().GetInt(Engine::kFullscreenKey), 0);
    }
}

TEST(Fullscreen, HeadlessRunsHaveNoWindowToSwitch) {
    test::TempDir data;
    Engine engine(test::HeadlessOptions(data, 320, 240));
    engine.log().SetStderr(false);
    Scene scene(engine);
    engine.ToggleFullscreen();
    Frame(engine, scene);
    EXPECT_FALSE(engine.render().fullscreen());
    EXPECT_FALSE(engine.store().HasKey(Engine::kFullscreenKey));
}

TEST(WindowOpening, ALaterWindowOpensAtTheFirstFrameAtTheSizeTheSceneWasBuiltFor) {
    PB_LSAN_SCOPED_DISABLER;
    test::TempDir data;
    {
        Engine engine(WindowOptions(data, /*openLater=*/true));
        engine.log().SetStderr(false);
        RenderDevice& screen = engine.render();
        EXPECT_FALSE(screen.open());
        EXPECT_EQ(screen.window(), nullptr);
        EXPECT_EQ(screen.width(), 640);
        EXPECT_EQ(screen.height(), 480);
        EXPECT_FALSE(screen.fullscreen());

        Scene scene(engine);
        ASSERT_TRUE(engine.RunFrame(scene, nullptr));
        if (!screen.window()) GTEST_SKIP() << "no window without a display";
        EXPECT_TRUE(screen.open());
        EXPECT_EQ(engine.drawnFrames(), 1) << "drawn into the new window";
        EXPECT_EQ(screen.windowWidth(), 640);

        auto* window = screen.window();
        engine.OpenScreen();
        ASSERT_TRUE(engine.RunFrame(scene, nullptr));
        EXPECT_EQ(screen.window(), window) << "opened once";
        engine.store().SetInt(Engine::kFullscreenKey, 1);
    }
    // The stored fullscreen choice: the sizes before the opening are the ones after it.
    Engine engine(WindowOptions(data, /*openLater=*/true));
    engine.log().SetStderr(false);
    RenderDevice& screen = engine.render();
    EXPECT_FALSE(screen.open());
    EXPECT_TRUE(screen.fullscreen());
    const int width = screen.width(), height = screen.height();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    Scene scene(engine);
    ASSERT_TRUE(engine.RunFrame(scene, nullptr));
    EXPECT_TRUE(screen.fullscreen());
    EXPECT_EQ(screen.width(), width);
    EXPECT_EQ(screen.height(), height);
}

TEST(WindowOpening, HeadlessScreensAreThereAtOnceWhateverTheOption) {
    test::TempDir data;
    EngineOptions o = test::HeadlessOptions(data, 320, 240);
    o.openWindowLater = true;
    Engine engine(o);
    EXPECT_TRUE(engine.render().open());
    EXPECT_EQ(engine.render().width(), 320);
}

}  // namespace
}  // namespace pb
