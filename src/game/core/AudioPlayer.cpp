/*
 * Plays clips either as one-shots or as a source's own clip. Both ways read the stored sound
 * switch at the moment of the call and silence by volume, so switching sound off does not stop
 * something already playing.
 */
#include "game/core/AudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "game/core/AudioClipHolder.h"

namespace pb {

void AudioPlayer::Play(AudioSource* source, const AudioClipHolder& clipHolder) const {
    Play(source, clipHolder.sound, clipHolder.volume);
}

void AudioPlayer::Play(AudioSource* source, const std::shared_ptr<AudioClip>& clip,
                       float volume) const {
    // With both clip and source missing, just the clip error is logged.
    if (!clip) {
        log_.Error("Clip is null");
        return;
    }
    if (!source) {
        log_.Error("AudioSource is null");
        return;
    }
    source->PlayOneShot(clip, prefs_.IsSoundOn() ? volume : 0.0f);
}

void AudioPlayer::PlayLong(AudioSource& source, const AudioClipHolder& clipHolder) const {
    source.SetClip(clipHolder.sound);
    source.SetVolume(prefs_.IsSoundOn() ? clipHolder.volume : 0.0f);
    source.Play();
}

}  // namespace pb
