/*
 * Reads a sound record from JSON, loading its clip by name and checking its volume.
 */
#include "game/core/AudioClipHolder.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/JsonReader.h"

namespace pb {

AudioClipHolder AudioClipHolder::Read(const JsonReader& json, AudioSystem& audio) {
    json.ExpectOnlyKeys({"sound", "volume"});
    AudioClipHolder holder;
    JsonReader sound = json.At("sound");
    // A null sound leaves the clip pointer empty and is accepted.
    if (!sound.IsNull()) {
        std::string name = sound.AsString();
        holder.sound = audio.LoadClip(name);
        if (!holder.sound && audio.open()) sound.Fail("no sound \"" + name + "\"");
    }
    holder.volume = json.Float("volume");
    // Phrased as a negated range, so NaN fails as well.
    if (!(holder.volume >= 0 && holder.volume <= 1))
        json.FailAt("volume", "must be between 0 and 1");
    return holder;
}

}  // namespace pb
