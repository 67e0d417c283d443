// The audio device opens on a thread of its own: what is asked of the sound system before it is
// open is kept and done once it is, and shutting down meanwhile is safe.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "support/TestSupport.h"
#include "unit/engine/audio/TestWav.h"

namespace pb {
namespace {

using namespace std::chrono_literals;

/// A device that does not open until the test lets it (or 10 s have passed, so that a failed
/// test cannot hang on it).
class HeldDevice {
  public:
    std::function<void()> Hook() const {
        return [gate = gate_] { gate.wait_for(10s); };
    }
    void Release() {
        if (!released_) release_.set_value();
        released_ = true;
    }

  private:
    std::promise<void> release_;
    std::shared_future<void> gate_ = release_.get_future().share();
    bool released_ = false;
};

class AudioOpening : public ::testing::Test {
  protected:
    AudioOpening() {
        test::WriteWav(assets.path() / "Resources/Sounds/half.wav", 0.5f);
        test::WriteWav(assets.path() / "Resources/Sounds/tick.wav", 0.1f);
        std::ofstream(assets.path() / "Resources/Sounds/bad.wav") << "RIFF, but not a sound";
        log.SetStderr(false);
        // SDL's dummy driver, as a headless engine has: no test may need a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    test::TempDir assets;
    Log log;
    LogCapture capture{log};
    Resources resources{log, assets.str()};
};

TEST_F(AudioOpening, ClipsAskedForMeanwhileAreDecodedOnItsThreadAndKeptPlaysStartThen) {
    HeldDevice device;
    AudioSystem audio(log, resources, true, device.Hook());
    EXPECT_TRUE(audio.open()) << "sound is on while the device opens";
    EXPECT_FALSE(audio.ready());

    auto half = audio.LoadClip("Sounds/half");
    auto tick = audio.LoadClip("Sounds/tick");
    auto bad = audio.LoadClip("Sounds/bad");
    ASSERT_TRUE(half && tick && bad);
    EXPECT_EQ(audio.LoadClip("Sounds/half"), half);
    for (const auto& clip : {half, tick, bad}) {
        EXPECT_TRUE(clip->pending()) << clip->name();
        EXPECT_EQ(clip->chunk(), nullptr) << clip->name();
    }
    // A missing file needs no device to be reported.
    EXPECT_FALSE(audio.LoadClip("Sounds/none"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sounds/none"));

    AudioSystem::Voice music = audio.Start(half, true, 0.5f, false);
    AudioSystem::Voice stopped = audio.Start(tick, false, 1, true);
    AudioSystem::Voice broken = audio.Start(bad, false, 1, true);
    for (auto voice : {music, stopped, broken}) EXPECT_TRUE(audio.IsLive(voice));
    EXPECT_NE(music.channel, stopped.channel);
    audio.SetVolume(music, 0.25f);
    audio.Halt(stopped);
    EXPECT_FALSE(audio.IsLive(stopped));
    EXPECT_TRUE(audio.IsLive(music));
    EXPECT_EQ(audio.playCount(), 3);
    EXPECT_EQ(audio.earlyPlays(), 3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "nothing decoded yet";

    device.Release();
    ASSERT_TRUE(audio.WaitForDevice());
    EXPECT_FALSE(half->pending());
    ASSERT_NE(half->chunk(), nullptr);
    EXPECT_NEAR(half->length(), 0.5f, 0.01f);
    EXPECT_NEAR(tick->length(), 0.1f, 0.01f);
    // The file that is no sound is said once, and its clip stays silent.
    EXPECT_FALSE(bad->pending());
    EXPECT_EQ(bad->chunk(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot decode the sound"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad.wav"));
    EXPECT_TRUE(capture.Contains(
        LogLevel::Debug, "(2 sounds decoded on its thread, 3 plays kept until it was open)"));

    // The kept music plays on its channel at the volume set meanwhile; the halted and the
    // undecodable ones are not started.
    auto mixer = MixerLibrary::Loaded();
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(audio.IsLive(music));
    EXPECT_NE(mixer->Playing(music.channel), 0);
    EXPECT_EQ(mixer->Volume(music.channel, -1), MixerLibrary::kMaxVolume / 4);
    EXPECT_FALSE(audio.IsLive(stopped));
    EXPECT_FALSE(audio.IsLive(broken));

    // From now on clips are decoded where they are asked for.
    test::WriteWav(assets.path() / "Resources/Sounds/late.wav", 0.2f);
    auto late = audio.LoadClip("Sounds/late");
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->pending());
    EXPECT_NEAR(late->length(), 0.2f, 0.01f);
    AudioSystem::Voice now = audio.Start(late, true, 1, true);
    EXPECT_TRUE(audio.IsLive(now));
    EXPECT_EQ(audio.earlyPlays(), 3);
}

TEST_F(AudioOpening, ClipsAskedForAfterItOpenedAreStillDecodedOnItsThreadUntilTheFirstFrame) {
    AudioSystem audio(log, resources, true);
    // The device opens on its own; the start goes on asking for clips after that.
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!AudioSystem::DeviceOpen() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(AudioSystem::DeviceOpen());
    std::this_thread::sleep_for(50ms);
    auto half = audio.LoadClip("Sounds/half");
    ASSERT_TRUE(half);
    EXPECT_TRUE(half->pending()) << "decoded where it was asked for, not on the device's thread";

    // The first frame ends the start: its clips are handed over, later ones decoded in place.
    audio.Advance(1.0f / 60);
    ASSERT_TRUE(audio.WaitForDevice());
    EXPECT_FALSE(half->pending());
    EXPECT_NEAR(half->length(), 0.5f, 0.01f);
    EXPECT_TRUE(capture.Contains(LogLevel::Debug, "(1 sounds decoded on its thread"));
    auto tick = audio.LoadClip("Sounds/tick");
    ASSERT_TRUE(tick);
    EXPECT_FALSE(tick->pending());
    EXPECT_NEAR(tick->length(), 0.1f, 0.01f);
}

TEST_F(AudioOpening, AHeldDeviceOpensOnlyOnceLetOrWaitedForAndEndsUnletWithoutWaiting) {
    {
        AudioSystem audio(log, resources, true, nullptr, /*held=*/true);
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(AudioSystem::DeviceOpen()) << "held: not opened on its own";
        EXPECT_TRUE(audio.open()) << "sound is on meanwhile";
        auto half = audio.LoadClip("Sounds/half");
        AudioSystem::Voice music = audio.Start(half, true, 1, false);
        audio.LetOpen();
        ASSERT_TRUE(audio.WaitForDevice());
        EXPECT_TRUE(AudioSystem::DeviceOpen());
        EXPECT_TRUE(audio.IsLive(music)) << "the play kept meanwhile starts";
        audio.LetOpen();  // again: nothing
    }
    {
        AudioSystem audio(log, resources, true, nullptr, /*held=*/true);
        EXPECT_TRUE(audio.WaitForDevice()) << "waiting for the device lets it open";
    }
    for (bool leaveOpen : {false, true}) {
        SCOPED_TRACE(leaveOpen ? "left open for the exit" : "closed");
        // A start that ends before its first frame: its end does not wait for a letting.
        AudioSystem audio(log, resources, true, nullptr, /*held=*/true);
        if (leaveOpen) audio.LeaveOpen();
    }
    AudioSystem::CloseLeftDevice();
    EXPECT_FALSE(AudioSystem::DeviceOpen());
}

TEST_F(AudioOpening, APauseSetMeanwhileHoldsTheKeptPlaysOnceTheDeviceIsOpen) {
    struct Case {
        const char* name;
        bool gamePause, appPause;
        bool pausedWhenOpen;
    };
    const Case cases[] = {
        {"no pause", false, false, false},
        {"the game's pause (an ad)", true, false, true},
        {"the app's pause (background)", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldDevice device;
        AudioSystem audio(log, resources, true, device.Hook());
        AudioSystem::Voice music = audio.Start(audio.LoadClip("Sounds/half"), true, 1, false);
        audio.SetPaused(c.gamePause);
        audio.SetAppPaused(c.appPause);
        audio.Advance(1);
        EXPECT_DOUBLE_EQ(audio.clock(), c.pausedWhenOpen ? 0 : 1);
        device.Release();
        ASSERT_TRUE(audio.WaitForDevice());
        auto mixer = MixerLibrary::Loaded();
        ASSERT_TRUE(mixer);
        ASSERT_TRUE(audio.IsLive(music));
        EXPECT_EQ(mixer->Paused(music.channel) != 0, c.pausedWhenOpen);

        audio.SetPaused(false);
        audio.SetAppPaused(false);
        EXPECT_EQ(mixer->Paused(music.channel), 0);
        EXPECT_TRUE(audio.IsLive(music));
    }
}

TEST_F(AudioOpening, EndingWhileItOpensWaitsOnlyForTheDeviceAndClosesIt) {
    struct Case {
        const char* name;
        bool leaveOpen;
    };
    for (const Case& c : {Case{"closed", false}, Case{"left open for the exit", true}}) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        {
            // A slow device, and a queue of sounds that need not be decoded any more.
            AudioSystem audio(log, resources, true, [] { std::this_thread::sleep_for(200ms); });
            for (int i = 0; i < 12; ++i) {
                std::string name = "Sounds/many" + std::to_string(i);
                test::WriteWav(assets.path() / "Resources" / (name + ".wav"), 0.5f);
                ASSERT_TRUE(audio.LoadClip(name));
            }
            audio.Start(audio.LoadClip("Sounds/many0"), true, 1, false);
            if (c.leaveOpen) {
                audio.LeaveOpen();
                EXPECT_FALSE(
                    audio.IsLive(audio.Start(audio.LoadClip("Sounds/tick"), true, 1, false)))
                    << "after LeaveOpen plays are silent";
            }
        }
        EXPECT_TRUE(
            capture.Contains(LogLevel::Debug, "(0 sounds decoded on its thread, 1 plays kept"))
            << "the queue is dropped";
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        EXPECT_EQ(AudioSystem::DeviceOpen(), c.leaveOpen);
        AudioSystem::CloseLeftDevice();
        EXPECT_FALSE(AudioSystem::DeviceOpen());
    }
}

TEST(AudioOpeningEngine, AnEngineEndedRightAfterItStartsLeavesNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        for (bool quick : {false, true}) {
            SCOPED_TRACE(std::string(quick ? "quick exit" : "ordinary end") + ", round " +
                         std::to_string(round));
            test::TempDir data;
            EngineOptions options = test::HeadlessOptions(data);
            options.quickExit = quick;
            auto engine = std::make_unique<Engine>(options);
            engine->log().SetStderr(false);
            engine.reset();
            EXPECT_EQ(AudioSystem::DeviceOpen(), quick);
            AudioSystem::CloseLeftDevice();
        }
    }
    // The device opens as usual afterwards.
    test::HeadlessEngine again;
    EXPECT_TRUE(again->audio().WaitForDevice());
}

TEST(AudioOpeningEngine, TwoEnginesAtOnceShareTheDeviceAndEndInEitherOrder) {
    // The mixer's device is the process's: both engines' threads open it, maybe at once, and
    // the one that ends first must not close it under the other.
    for (int round = 0; round < 8; ++round) {
        for (bool firstEndsFirst : {false, true}) {
            SCOPED_TRACE(std::string(firstEndsFirst ? "first" : "second") + " ends first, round " +
                         std::to_string(round));
            test::TempDir dataA, dataB;
            auto first = std::make_unique<Engine>(test::HeadlessOptions(dataA));
            auto second = std::make_unique<Engine>(test::HeadlessOptions(dataB));
            first->log().SetStderr(false);
            second->log().SetStderr(false);
            auto& ending = firstEndsFirst ? first : second;
            auto& staying = firstEndsFirst ? second : first;
            if (round % 2 == 1) {
                EXPECT_TRUE(ending->audio().WaitForDevice());
            }
            ending.reset();
            ASSERT_TRUE(staying->audio().WaitForDevice());
            EXPECT_TRUE(AudioSystem::DeviceOpen()) << "the staying engine still has its device";
            staying.reset();
            EXPECT_FALSE(AudioSystem::DeviceOpen());
        }
    }
}

}  // namespace
}  // namespace pb
