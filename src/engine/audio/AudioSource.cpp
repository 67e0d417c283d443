#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Scene.h"

namespace pb {

// A copy takes the settings, not the playback of the original.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

AudioSystem* AudioSource::System() const {
    Scene* s = scene();
    return s && IsActiveAndEnabled() ? &s->engine().audio() : nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (playing_) Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem* audio = System();
    if (!audio) return;
    audio->SetVolume(voice_, volume_);
    for (const OneShot& s : oneShots_) audio->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
    AudioSystem* audio = System();
    if (!audio || !clip_) return;
    audio->Halt(voice_);
    voice_ = audio->Start(clip_, loop_, volume_, false);
    playing_ = true;
    playingLoop_ = loop_;
    startClock_ = audio->clock();
}

void AudioSource::Stop() {
    if (AudioSystem* audio = System()) audio->Halt(voice_);
    voice_ = {};
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    // A clip still waiting for the device has no length yet; it plays once the device opens.
    if (playingLoop_ || clip_->pending()) return true;
    AudioSystem* audio = System();
    return audio && audio->clock() - startClock_ < clip_->length();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    AudioSystem* audio = System();
    if (!audio || !clip) return;
    volumeScale = std::max(volumeScale, 0.0f);
    ++oneShotCount_;
    lastOneShotClip_ = clip;
    lastOneShotScale_ = volumeScale;
    // Finished one-shots leave the list here, so it stays as long as the most that overlap.
    std::erase_if(oneShots_, [audio](const OneShot& s) { return !audio->IsLive(s.voice); });
    AudioSystem::Voice voice = audio->Start(clip, false, volume_ * volumeScale, true);
    if (voice.channel >= 0) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::HaltAll() {
    Scene* s = scene();
    if (s) {
        AudioSystem& audio = s->engine().audio();
        audio.Halt(voice_);
        for (const OneShot& shot : oneShots_) audio.Halt(shot.voice);
    }
    oneShots_.clear();
    voice_ = {};
    playing_ = false;
}

void AudioSource::OnEnable() {
    // Room for one-shots on every channel, so playing never allocates.
    oneShots_.reserve(AudioSystem::kChannelCount);
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { HaltAll(); }

}  // namespace pb
