/*
 * Drives the sound code on a headless engine and reads the outcome back from the AudioSource, the
 * captured log or the text of a thrown error. The sound setting travels through the engine's
 * store: tests write it with PrefsCenter, and both the player and the click component follow it.
 * Further tests load the click component from prefab JSON and a clip holder from settings JSON,
 * where a bad field has to throw a message that names the file, the field and the reason.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/AudioPlayer.h"
#include "game/wiring/GameComponents.h"
#include "game/core/PrefsCenter.h"
#include "game/core/mysound.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// The order of the members matters: scene, prefs, player and log are all built from eng, so eng
// comes first and is destroyed last. The constructor body runs after them, which is why it can
// already use source and the audio system.
class AudioPlayerTest : public ::testing::Test {
  protected:
    AudioPlayerTest() {
        // The source's 0.8 and the holder's 0.5 differ on purpose, so a check can tell which of
        // the two volumes was used.
        source.SetVolume(0.8f);
        holder.sound = eng->audio().LoadClip("Sounds/coin");
        holder.volume = 0.5f;
    }
    test::HeadlessEngine eng;
    Scene scene{*eng};
    AudioSource& source = scene.CreateObject("Menu").AddComponent<AudioSource>();
    PrefsCenter prefs{eng->store()};
    AudioPlayer player{prefs, eng->log()};
    AudioClipHolder holder;
    LogCapture log{eng->log()};
};

TEST_F(AudioPlayerTest, OneShotsPlayAtTheHolderVolumeOrSilentlyWithSoundOff) {
    ASSERT_TRUE(eng->audio().open());
    ASSERT_TRUE(holder.sound);
    prefs.SetIsSoundOn(true);
    player.Play(&source, holder);
    EXPECT_EQ(source.oneShotCount(), 1);
    EXPECT_EQ(source.lastOneShotClip(), holder.sound);
    EXPECT_FLOAT_EQ(source.lastOneShotScale(), 0.5f);
    EXPECT_FLOAT_EQ(source.volume(), 0.8f);  // the source's own volume is left alone

    prefs.SetIsSoundOn(false);
    // With sound off the one-shot is still issued, so the count goes from 1 to 2, but its scale is
    // 0 instead of 0.5.
    player.Play(&source, holder);
    EXPECT_EQ(source.oneShotCount(), 2);
    EXPECT_FLOAT_EQ(source.lastOneShotScale(), 0.0f);

    prefs.SetIsSoundOn(true);
    // This overload takes the scale directly: 0.25 is used and the holder's 0.5 plays no part.
    player.Play(&source, holder.sound, 0.25f);
    EXPECT_EQ(source.oneShotCount(), 3);
    EXPECT_FLOAT_EQ(source.lastOneShotScale(), 0.25f);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's own clip
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AudioPlayerTest, MissingClipOrSourceIsReportedAndNothingPlays) {
    prefs.SetIsSoundOn(true);
    AudioClipHolder empty;
    struct Case {
        AudioSource* source;
        const AudioClipHolder* holder;
        const char* message;
    } cases[] = {
        {&source, &empty, "Clip is null"},
        {nullptr, &holder, "AudioSource is null"},
        {nullptr, &empty, "Clip is null"},  // the clip is checked first
    };
    // Clearing the log per case lets the size check count just this case's lines. Both overloads
    // of Play run and each reports one error, hence two lines with the same text.
    for (const Case& c : cases) {
        log.Clear();
        player.Play(c.source, *c.holder);
        player.Play(c.source, c.holder->sound, 1.0f);
        ASSERT_EQ(log.Lines().size(), 2u) << c.message;
        for (const LogLine& line : log.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Error);
            EXPECT_EQ(line.text, c.message);
        }
    }
    EXPECT_EQ(source.oneShotCount(), 0);
}

// Unlike a one-shot, PlayLong writes to the source itself: the clip is set and the volume goes
// from the fixture's 0.8 to the holder's 0.6.
TEST_F(AudioPlayerTest, PlayLongOwnsTheSourceVolumeUntilTheNextCall) {
    AudioClipHolder tick{eng->audio().LoadClip("Sounds/clock_tick"), 0.6f};
    ASSERT_TRUE(tick.sound);
    // A looping source does not run out, so isPlaying cannot turn false merely because the clip
    // has ended.
    source.SetLoop(true);
    prefs.SetIsSoundOn(true);
    player.PlayLong(source, tick);
    EXPECT_EQ(source.clip(), tick.sound);
    EXPECT_FLOAT_EQ(source.volume(), 0.6f);
    EXPECT_TRUE(source.isPlaying());

    // Switching sound off does not silence what plays; the next PlayLong applies it.
    prefs.SetIsSoundOn(false);
    EXPECT_FLOAT_EQ(source.volume(), 0.6f);
    EXPECT_TRUE(source.isPlaying());
    // The source is silenced through its volume, not by stopping it: it keeps playing at 0.
    player.PlayLong(source, tick);
    EXPECT_FLOAT_EQ(source.volume(), 0.0f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The component is never handed prefs, yet it obeys what prefs writes, because both work on the
// engine's store.
TEST_F(AudioPlayerTest, TheClickSoundsOnlyWithSoundOn) {
    GameObject& object = scene.CreateObject("MySound");
    AudioSource& click = object.AddComponent<AudioSource>();
    click.SetClip(eng->audio().LoadClip("Sounds/click"));
    mysound& sound = object.AddComponent<mysound>();
    sound.SetClick(&click);

    prefs.SetIsSoundOn(false);
    sound.PlaySoundClick();
    EXPECT_FALSE(click.isPlaying());
    prefs.SetIsSoundOn(true);
    sound.PlaySoundClick();
    EXPECT_TRUE(click.isPlaying());

    // A click source that is gone plays nothing and breaks nothing.
    object.RemoveComponent(click);
    // The click reference is dead from here on and must not be used. The component has to answer
    // null instead of the old pointer.
    EXPECT_EQ(sound.Click(), nullptr);
    sound.PlaySoundClick();
}

TEST(MySoundLoader, FindsItsClickSourceByPath) {
    test::HeadlessEngine eng;
    ComponentRegistry& registry = eng->registry();
    // The types must be registered before loading, since the loader looks up names such as
    // "mysound" in this registry.
    RegisterGameComponents(registry);
    PrefabLoader loader(*eng, registry);
    auto prefab = loader.LoadPrefab(R"({"name":"MySound",
        "components":[{"type":"mysound","Click":"Src"}],
        "children":[{"name":"Src","components":[{"type":"AudioSource","clip":"Sounds/click"}]}]})",
                                    "s.json");
    auto* sound = prefab->GetComponent<mysound>();
    ASSERT_NE(sound, nullptr);
    // "Src" is a path relative to the object that carries the component, so it names the child
    // here.
    EXPECT_EQ(sound->Click(),
              prefab->transform().Find("Src")->gameObject().GetComponent<AudioSource>());

    // A copy clicks through its own copy of the source.
    Scene scene(*eng);
    GameObject& copy = scene.Instantiate(*prefab);
    EXPECT_EQ(copy.GetComponent<mysound>()->Click(),
              copy.transform().Find("Src")->gameObject().GetComponent<AudioSource>());

    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"name":"M","components":[{"type":"mysound","Click":"Nope"}]})",
         "s.json: /components/0/Click: no object \"Nope\""},
        {R"({"name":"M","components":[{"type":"mysound","Click":"."}]})",
         "s.json: /components/0/Click: object \".\" has no AudioSource"},
        {R"({"name":"M","components":[{"type":"mysound"}]})",
         "s.json: /components/0/Click: missing field"},
    };
    // ADD_FAILURE is reached only if the load did not throw. The expected text is the file name,
    // the JSON path of the field and the reason.
    for (const Case& c : cases) {
        try {
            loader.LoadPrefab(c.json, "s.json");
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(AudioClipHolderRead, ReadsTheClipAndItsVolume) {
    test::HeadlessEngine eng;
    ASSERT_TRUE(eng->audio().open());
    // The last JsonReader argument is the path prefix for errors, so a bad "volume" is reported as
    // /coinSound/volume although the text itself has no coinSound key.
    auto read = [&](const char* text) {
        nlohmann::json json = ParseJson(text, "settings.json");
        return AudioClipHolder::Read(JsonReader(json, "settings.json", "/coinSound"), eng->audio());
    };
    AudioClipHolder coin = read(R"({"sound":"Sounds/coin","volume":0.7})");
    EXPECT_EQ(coin.Sound(), eng->audio().LoadClip("Sounds/coin"));
    EXPECT_FLOAT_EQ(coin.Volume(), 0.7f);
    // A null sound is valid and gives a holder without a clip, while an unknown sound name or an
    // absent volume is an error.
    AudioClipHolder none = read(R"({"sound":null,"volume":1})");
    EXPECT_EQ(none.Sound(), nullptr);

    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"sound":"Sounds/coin","volume":1.5})",
         "settings.json: /coinSound/volume: must be between 0 and 1"},
        {R"({"sound":"Sounds/none","volume":1})",
         "settings.json: /coinSound/sound: no sound \"Sounds/none\""},
        {R"({"sound":"Sounds/coin"})", "settings.json: /coinSound/volume: missing field"},
    };
    LogCapture quiet(eng->log());
    eng->log().SetStderr(false);
    for (const Case& c : cases) {
        try {
            read(c.json);
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

}  // namespace
}  // namespace pb
