#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

namespace pb {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float seconds)
    : name_(std::move(name)), chunk_(chunk), seconds_(seconds) {}

AudioClip::~AudioClip() {
    // Safe after the mixer closed: SDL_mixer then only frees the buffer.
    if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace pb
