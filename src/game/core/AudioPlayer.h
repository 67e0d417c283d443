#pragma once
// Plays the game's sounds on the scene's audio sources, honouring the stored sound switch:
// with sound off a one-shot still plays, at volume 0.

#include <memory>

#include "game/core/PrefsCenter.h"

namespace pb {

class AudioClip;
class AudioSource;
class Log;
struct AudioClipHolder;

/// Keeps no state of its own: the sound switch is read from the store at every call.
class AudioPlayer {
  public:
    AudioPlayer(PrefsCenter prefs, Log& log) : prefs_(prefs), log_(log) {}

    /// A one-shot at the holder's volume over whatever the source plays. Writes "Clip is
    /// null" (checked first) or "AudioSource is null" and plays nothing when one is missing.
    /// The source's own volume is not changed.
    void Play(AudioSource* source, const AudioClipHolder& clipHolder) const;
    /// The same with an explicit clip and volume.
    void Play(AudioSource* source, const std::shared_ptr<AudioClip>& clip, float volume) const;
    /// Makes the holder's clip the source's own clip, sets the source's volume (0 with sound
    /// off) and starts it from the beginning, so the caller can stop it or let it loop. The
    /// volume stays until someone sets it again.
    void PlayLong(AudioSource& source, const AudioClipHolder& clipHolder) const;

  private:
    PrefsCenter prefs_;
    Log& log_;
};

}  // namespace pb
