// An engine that ends its process leaves the audio device to the system (closing it waits for
// the audio thread to play out its buffers) but closes and saves everything else.

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/Store.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

TEST(QuickExit, LeavesOnlyTheAudioDeviceOpenAndKeepsWhatWasStored) {
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick exit" : "ordinary end");
        test::TempDir data;
        EngineOptions options = test::HeadlessOptions(data);
        options.quickExit = quick;
        auto engine = std::make_unique<Engine>(options);
        ASSERT_TRUE(engine->audio().open());
        ASSERT_TRUE(engine->store().SetInt("QuickExitProbe", 41));
        engine.reset();
        EXPECT_EQ(AudioSystem::DeviceOpen(), quick);
        AudioSystem::CloseLeftDevice();
        EXPECT_FALSE(AudioSystem::DeviceOpen());

        // The next engine on the same folder starts as usual and finds the value.
        options.quickExit = false;
        Engine again(options);
        EXPECT_EQ(again.store().GetInt("QuickExitProbe"), 41);
        EXPECT_TRUE(again.audio().open());
    }
}

}  // namespace
}  // namespace pb
