// F11 and Alt+Enter switch a window to fullscreen and back, and the choice is there at the
// next start. SDL's offscreen video driver gives a real window without a display.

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

EngineOptions WindowOptions(const test::TempDir& data) {
    // Set before the engine starts SDL; each test runs in a process of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineOptions o = test::HeadlessOptions(data, 640, 480);
    o.headless = false;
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

}  // namespace
}  // namespace pb
