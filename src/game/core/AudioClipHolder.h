#pragma once
// How a settings record names a sound: a clip and the volume it plays at while sound is on.

#include <memory>

namespace pb {

class AudioClip;
class AudioSystem;
class JsonReader;

struct AudioClipHolder {
    /// May be null: the player then reports "Clip is null".
    std::shared_ptr<AudioClip> sound;
    /// 0 to 1.
    float volume = 1;

    const std::shared_ptr<AudioClip>& Sound() const { return sound; }
    float Volume() const { return volume; }

    /// { "sound": "Sounds/hit", "volume": 0.8 }: both required; "sound" may be null. Throws
    /// ContentError for a volume outside 0..1 or a sound that does not exist (checked only
    /// when an audio device is open, since nothing can be decoded without one).
    static AudioClipHolder Read(const JsonReader& json, AudioSystem& audio);
};

}  // namespace pb
