#pragma once
// A decoded sound (WAV or OGG) ready for the mixer. Shared by every source that plays it;
// clips are cached by resource name in AudioSystem. A clip asked for while the device is still
// opening is pending until the device's thread has decoded it.

#include <memory>
#include <string>

struct Mix_Chunk;

namespace pb {

class MixerLibrary;

class AudioClip {
  public:
    /// A silent clip: no sound data, no length.
    explicit AudioClip(std::string name);
    /// Takes ownership of `chunk` (freed with the clip through `mixer`). `seconds` is its
    /// playing time.
    AudioClip(std::string name, std::shared_ptr<const MixerLibrary> mixer, Mix_Chunk* chunk,
              float seconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Resource name ("Sounds/hit").
    const std::string& name() const { return name_; }
    /// Playing time in seconds; 0 while pending.
    float length() const { return seconds_; }
    Mix_Chunk* chunk() const { return chunk_; }
    /// Waiting for the device to open and decode it; its length is not known yet.
    bool pending() const { return pending_; }

  private:
    friend class AudioSystem;
    /// A pending clip (AudioSystem makes them while the device opens).
    static std::shared_ptr<AudioClip> Pending(std::string name);
    /// The pending clip gets its sound, or becomes silent when `chunk` is null.
    void Fill(std::shared_ptr<const MixerLibrary> mixer, Mix_Chunk* chunk, float seconds);

    std::string name_;
    std::shared_ptr<const MixerLibrary> mixer_;
    Mix_Chunk* chunk_ = nullptr;
    float seconds_ = 0;
    bool pending_ = false;
};

}  // namespace pb
