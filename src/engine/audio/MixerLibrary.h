#pragma once
// The SDL2_mixer functions the audio code calls, as one table shared by the device's thread and
// the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct Mix_Chunk;

namespace pb {

class MixerLibrary {
  public:
    /// The library and every function the audio code calls; null when it cannot be had, with
    /// the reason in `error` for the first caller only (later ones leave it as it is). Set up
    /// once per process and kept; safe to call from any thread.
    static std::shared_ptr<const MixerLibrary> Open(std::string* error);
    /// What an earlier Open found; null when none was made or it failed. Never loads anything.
    static std::shared_ptr<const MixerLibrary> Loaded();

    /// The mixer has one device per process, however many engines share it: its opening and
    /// closing (with SDL's audio subsystem) are done under this lock, so that two engines'
    /// threads never do them at once.
    static std::mutex& DeviceLock();

    /// A channel's loudest volume (MIX_MAX_VOLUME).
    static constexpr int kMaxVolume = 128;

    int (*OpenAudio)(int frequency, std::uint16_t format, int channels, int chunkSize) = nullptr;
    int (*QuerySpec)(int* frequency, std::uint16_t* format, int* channels) = nullptr;
    int (*AllocateChannels)(int count) = nullptr;
    void (*CloseAudio)() = nullptr;
    Mix_Chunk* (*LoadWAV)(const char* file) = nullptr;
    void (*FreeChunk)(Mix_Chunk* chunk) = nullptr;
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops) = nullptr;
    int (*Volume)(int channel, int volume) = nullptr;
    void (*Pause)(int channel) = nullptr;
    void (*Resume)(int channel) = nullptr;
    int (*Playing)(int channel) = nullptr;
    int (*Paused)(int channel) = nullptr;
    int (*HaltChannel)(int channel) = nullptr;

  private:
    MixerLibrary() = default;
};

}  // namespace pb
