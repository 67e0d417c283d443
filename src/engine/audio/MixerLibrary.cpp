#include "engine/audio/MixerLibrary.h"

#include <SDL_mixer.h>

#include <atomic>
#include <mutex>

namespace pb {

static_assert(MixerLibrary::kMaxVolume == MIX_MAX_VOLUME);

namespace {
std::once_flag once;
std::shared_ptr<const MixerLibrary> opened;
std::string why;
std::atomic<bool> settled{false};  // set once `opened` and `why` are final
}  // namespace

std::shared_ptr<const MixerLibrary> MixerLibrary::Open(std::string* error) {
    std::call_once(once, [] {
        std::shared_ptr<MixerLibrary> lib(new MixerLibrary());
        lib->OpenAudio = &Mix_OpenAudio;
        lib->QuerySpec = &Mix_QuerySpec;
        lib->AllocateChannels = &Mix_AllocateChannels;
        lib->CloseAudio = &Mix_CloseAudio;
        lib->LoadWAV = &Mix_LoadWAV;
        lib->FreeChunk = &Mix_FreeChunk;
        lib->PlayChannel = &Mix_PlayChannel;
        lib->Volume = &Mix_Volume;
        lib->Pause = &Mix_Pause;
        lib->Resume = &Mix_Resume;
        lib->Playing = &Mix_Playing;
        lib->Paused = &Mix_Paused;
        lib->HaltChannel = &Mix_HaltChannel;
        opened = std::move(lib);
        settled.store(true, std::memory_order_release);
    });
    if (!opened && error) *error = why;
    return opened;
}

std::shared_ptr<const MixerLibrary> MixerLibrary::Loaded() {
    return settled.load(std::memory_order_acquire) ? opened : nullptr;
}

}  // namespace pb
