/*
 * Checks how sounds are loaded, started, paused and timed, mostly through a whole headless engine
 * whose audio device is already open. The fixture writes two short tones, starts an engine on
 * their folder and gives each test a scene. A test then puts an AudioSource on an object, plays
 * something, runs frames and asks the source or the audio system what is still going on. Time
 * passes by counted frames rather than by sleeping, so what is expected follows from the clip
 * lengths of 0.5 s and 0.1 s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"
#include "unit/engine/audio/TestWav.h"

namespace pb {
namespace {

using test::WriteWav;

// The last constructor argument turns sound off. A clip that exists still loads, with a null
// chunk, so a caller can tell "silent" from "missing", which is a null clip and an error in the
// log.
TEST(AudioSystem, WithoutADeviceASoundIsASilentClipAndAMissingOneAnError) {
    test::TempDir assets;
    WriteWav(assets.path() / "Resources/Sounds/tick.wav", 0.1f);
    Log log;
    LogCapture capture(log);
    Resources resources(log, assets.str());
    AudioSystem audio(log, resources, false);
    auto tick = audio.LoadClip("Sounds/tick");
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->chunk(), nullptr);
    // A negative channel marks a voice that got no place in the mixer; with no device that is an
    // ordinary outcome and logs nothing about the clip.
    EXPECT_LT(audio.Start(tick, false, 1.0f, true).channel, 0);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "tick"));
    EXPECT_FALSE(audio.LoadClip("Sounds/none"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sounds/none"));
}

// The folders are declared before the engine and the scene, so they are destroyed after them and
// still exist while the engine shuts down.
class AudioFixture : public ::testing::Test {
  protected:
    AudioFixture() {
        WriteWav(assets.path() / "Resources/Sounds/half.wav", 0.5f);
        WriteWav(assets.path() / "Resources/Sounds/tick.wav", 0.1f);
        EngineOptions o = test::HeadlessOptions(data);
        o.assetsDir = assets.str();
        engine = std::make_unique<Engine>(o);
        // These tests are about sound once the device is open (before it is: AudioOpeningTest).
        engine->audio().WaitForDevice();
        scene = std::make_unique<Scene>(*engine);
    }
    ~AudioFixture() override {
        // The scene was built on a reference to the engine, so it has to go first.
        scene.reset();
        engine.reset();
    }
    AudioSystem& audio() { return engine->audio(); }
    void RunSeconds(float seconds) {
        // Counts 60 frames to a second: 0.4 s is 24 frames. Rounding keeps a product that lands
        // just under a whole number from losing a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i)
            engine->RunFrame(*scene, nullptr);
    }

    test::TempDir data, assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Scene> scene;
};

TEST_F(AudioFixture, ClipsAreCachedByNameAndMissingOnesLoggedOnce) {
    ASSERT_TRUE(audio().open()) << "the dummy driver should open";
    auto a = audio().LoadClip("Sounds/half");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, audio().LoadClip("Sounds/half"));
    EXPECT_EQ(a->name(), "Sounds/half");
    EXPECT_NEAR(a->length(), 0.5f, 0.01f);

    // The capture starts here, so the count of one covers just the two requests for the missing
    // clip. The path that climbs out of the folder is tried after the count and cannot disturb it.
    LogCapture log(engine->log());
    EXPECT_FALSE(audio().LoadClip("Sounds/none"));
    EXPECT_FALSE(audio().LoadClip("Sounds/none"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(audio().LoadClip("../outside"));
}

TEST_F(AudioFixture, OneShotAtVolumeZeroIsCountedAndLeavesTheSourceVolume) {
    auto& src = scene->CreateObject("Src").AddComponent<AudioSource>();
    auto clip = audio().LoadClip("Sounds/tick");
    src.SetVolume(0.5f);
    // The count belongs to the whole audio system, not to this source, so the test compares it
    // with its value beforehand.
    long long before = audio().playCount();

    src.PlayOneShot(clip, 0);
    EXPECT_EQ(src.oneShotCount(), 1);
    EXPECT_EQ(src.lastOneShotClip(), clip);
    EXPECT_EQ(src.lastOneShotScale(), 0);
    EXPECT_EQ(audio().playCount(), before + 1);
    EXPECT_EQ(audio().lastPlayed().clip, clip);
    EXPECT_EQ(audio().lastPlayed().volume, 0);
    EXPECT_TRUE(audio().lastPlayed().oneShot);

    src.PlayOneShot(clip, 0.5f);
    EXPECT_EQ(src.oneShotCount(), 2);
    // The source's volume times the scale: 0.5 * 0.5 = 0.25. The product goes to the voice alone,
    // and the source keeps its 0.5.
    EXPECT_FLOAT_EQ(audio().lastPlayed().volume, 0.25f);
    EXPECT_FLOAT_EQ(src.volume(), 0.5f);
    // One-shots are not the source's own clip.
    EXPECT_FALSE(src.isPlaying());

    // No clip: nothing is played or counted.
    src.PlayOneShot(nullptr, 1);
    EXPECT_EQ(src.oneShotCount(), 2);
}

TEST_F(AudioFixture, OwnClipPlaysForItsLengthOnTheAudioClock) {
    auto& src = scene->CreateObject("Src").AddComponent<AudioSource>();
    src.SetClip(audio().LoadClip("Sounds/half"));
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // 24 frames are 0.4 s of a 0.5 s clip, so it still plays; the next 12 frames bring it to 0.6
    // s, past the end.
    RunSeconds(0.4f);
    EXPECT_TRUE(src.isPlaying());
    RunSeconds(0.2f);
    EXPECT_FALSE(src.isPlaying());

    // Game time scale does not slow sound down.
    engine->time().SetTimeScale(0);
    src.Play();
    RunSeconds(0.6f);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, LoopStopAndClipChange) {
    auto& src = scene->CreateObject("Src").AddComponent<AudioSource>();
    src.SetClip(audio().LoadClip("Sounds/tick"));
    src.SetLoop(true);
    src.Play();
    // One second is ten lengths of the 0.1 s clip, so only looping can explain that it still
    // plays.
    RunSeconds(1);
    EXPECT_TRUE(src.isPlaying());
    src.Stop();
    EXPECT_FALSE(src.isPlaying());

    src.Play();
    // Setting a clip does not carry playback over to it: the source falls silent until Play is
    // called again.
    src.SetClip(audio().LoadClip("Sounds/half"));
    EXPECT_FALSE(src.isPlaying()) << "a new clip stops the old one";
    src.Play();
    src.SetClip(nullptr);
    EXPECT_FALSE(src.isPlaying());
    src.Play();  // no clip: nothing
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, GlobalPauseHoldsPlaybackUntilResumed) {
    auto& src = scene->CreateObject("Src").AddComponent<AudioSource>();
    src.SetClip(audio().LoadClip("Sounds/half"));
    src.Play();
    audio().SetPaused(true);
    EXPECT_TRUE(audio().paused());
    // Four times the clip's length goes by, yet none of it is used up. After the resume 0.3 s
    // leaves 0.2 s to play, and the second 0.3 s ends it.
    RunSeconds(2);
    EXPECT_TRUE(src.isPlaying());
    // Sounds started during the pause wait too, and still count.
    long long before = audio().playCount();
    src.PlayOneShot(audio().LoadClip("Sounds/tick"), 1);
    EXPECT_EQ(audio().playCount(), before + 1);
    audio().SetPaused(false);
    RunSeconds(0.3f);
    EXPECT_TRUE(src.isPlaying());
    RunSeconds(0.3f);
    EXPECT_FALSE(src.isPlaying());
}

// The game's pause and the app's pause are kept apart, and sound runs only when neither is set.
// With a single shared flag, coming back to the app would start the music under the ad.
TEST_F(AudioFixture, ReturningToTheAppDoesNotResumeWhatTheGamePaused) {
    auto& src = scene->CreateObject("Src").AddComponent<AudioSource>();
    src.SetClip(audio().LoadClip("Sounds/half"));
    src.Play();
    audio().SetPaused(true);  // a full-screen ad
    audio().SetAppPaused(true);
    audio().SetAppPaused(false);
    EXPECT_TRUE(audio().paused());
    RunSeconds(1);
    EXPECT_TRUE(src.isPlaying()) << "still held by the game's pause";
    audio().SetPaused(false);
    RunSeconds(0.6f);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, SwitchingTheObjectOffStopsItsSounds) {
    GameObject& obj = scene->CreateObject("Src");
    auto& src = obj.AddComponent<AudioSource>();
    src.SetClip(audio().LoadClip("Sounds/half"));
    // Looping rules out that the clip just ran to its end: the stop must come from switching the
    // object off.
    src.SetLoop(true);
    src.Play();
    obj.SetActive(false);
    EXPECT_FALSE(src.isPlaying());
    // The ignored call is not remembered either, so switching the object on again starts nothing.
    src.Play();  // not live: ignored
    obj.SetActive(true);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, LoaderReadsFieldsAndPlaysOnAwake) {
    PrefabLoader loader(*engine, engine->registry());
    auto prefab = loader.LoadPrefab(
        R"({ "name": "A", "components": [ { "type": "AudioSource", "clip": "Sounds/tick",
             "volume": 0.25, "loop": true, "playOnAwake": true } ] })",
        "a.json");
    auto* tmpl = prefab->GetComponent<AudioSource>();
    ASSERT_TRUE(tmpl);
    // Comparing pointers works because clips are cached by name: the loader and this call get the
    // same object.
    EXPECT_EQ(tmpl->clip(), audio().LoadClip("Sounds/tick"));
    EXPECT_FLOAT_EQ(tmpl->volume(), 0.25f);
    EXPECT_TRUE(tmpl->loop());
    EXPECT_FALSE(tmpl->isPlaying()) << "a template is in no scene";

    // playOnAwake takes effect on the copy, once it stands in a scene.
    GameObject& copy = scene->Instantiate(*prefab);
    EXPECT_TRUE(copy.GetComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioFixture, LoaderRejectsBadFields) {
    PrefabLoader loader(*engine, engine->registry());
    // Each text breaks one rule: a clip that does not exist, a volume above the range, an unknown
    // key ("loops" for "loop") and a number where a name belongs.
    const char* bad[] = {
        R"({ "name": "A", "components": [ { "type": "AudioSource", "clip": "Sounds/none" } ] })",
        R"({ "name": "A", "components": [ { "type": "AudioSource", "volume": 2 } ] })",
        R"({ "name": "A", "components": [ { "type": "AudioSource", "loops": true } ] })",
        R"({ "name": "A", "components": [ { "type": "AudioSource", "clip": 3 } ] })",
    };
    LogCapture quiet(engine->log());
    for (const char* text : bad)
        EXPECT_THROW(loader.LoadPrefab(text, "a.json"), ContentError) << text;
}

}  // namespace
}  // namespace pb
