/*
 * Holds one decoded sound and frees it through the mixer library it keeps a share of; a pending
 * clip starts silent and is completed later by Fill.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/MixerLibrary.h"

namespace pb {

AudioClip::AudioClip(std::string name) : name_(std::move(name)) {}

AudioClip::AudioClip(std::string name, std::shared_ptr<const MixerLibrary> mixer, Mix_Chunk* chunk,
                     float seconds)
    : name_(std::move(name)), mixer_(std::move(mixer)), chunk_(chunk), seconds_(seconds) {}

AudioClip::~AudioClip() {
    // Safe after the mixer closed: SDL_mixer then only frees the buffer.
    if (chunk_ && mixer_) mixer_->FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::Pending(std::string name) {
    auto clip = std::make_shared<AudioClip>(std::move(name));
    clip->pending_ = true;
    return clip;
}

void AudioClip::Fill(std::shared_ptr<const MixerLibrary> mixer, Mix_Chunk* chunk, float seconds) {
    mixer_ = std::move(mixer);
    chunk_ = chunk;
    // A null chunk gives length 0 whatever `seconds` says, and the clip still stops being pending.
    seconds_ = chunk ? seconds : 0;
    pending_ = false;
}

}  // namespace pb
