#pragma once
// A decoded sound (WAV or OGG) ready for the mixer. Shared by every source that plays it;
// clips are cached by resource name in AudioSystem.

#include <memory>
#include <string>

struct Mix_Chunk;

namespace pb {

class AudioClip {
  public:
    /// Takes ownership of `chunk` (freed with the clip). `seconds` is its playing time.
    AudioClip(std::string name, Mix_Chunk* chunk, float seconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Resource name ("Sounds/hit").
    const std::string& name() const { return name_; }
    float length() const { return seconds_; }
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    std::string name_;
    Mix_Chunk* chunk_;
    float seconds_;
};

}  // namespace pb
