#include "engine/audio/MixerLibrary.h"

#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include "engine/platform/SharedLibrary.h"
#endif

namespace pb {

static_assert(MixerLibrary::kMaxVolume == MIX_MAX_VOLUME);

namespace {
std::once_flag once;
std::shared_ptr<const MixerLibrary> opened;
std::string why;
std::atomic<bool> settled{false};  // set once `opened` and `why` are final
std::mutex deviceLock;

#ifndef __EMSCRIPTEN__
/// Stands in for the names below: a library file name, found where the dynamic linker finds
/// those (tests name one that does not exist, to run as a machine without SDL2_mixer).
constexpr const char* kNameOverride = "PARBOUNCE_MIXER_LIBRARY";

/// Binds every function through `library`; the first one missing is named in its error().
void Bind(SharedLibrary& library, MixerLibrary& mixer) {
    library.Bind(mixer.OpenAudio, "Mix_OpenAudio");
    library.Bind(mixer.QuerySpec, "Mix_QuerySpec");
    library.Bind(mixer.AllocateChannels, "Mix_AllocateChannels");
    library.Bind(mixer.CloseAudio, "Mix_CloseAudio");
    library.Bind(mixer.LoadWAV, "Mix_LoadWAV");
    library.Bind(mixer.FreeChunk, "Mix_FreeChunk");
    library.Bind(mixer.PlayChannel, "Mix_PlayChannel");
    library.Bind(mixer.Volume, "Mix_Volume");
    library.Bind(mixer.Pause, "Mix_Pause");
    library.Bind(mixer.Resume, "Mix_Resume");
    library.Bind(mixer.Playing, "Mix_Playing");
    library.Bind(mixer.Paused, "Mix_Paused");
    library.Bind(mixer.HaltChannel, "Mix_HaltChannel");
}
#endif
}  // namespace

std::mutex& MixerLibrary::DeviceLock() { return deviceLock; }

std::shared_ptr<const MixerLibrary> MixerLibrary::Open(std::string* error) {
    std::call_once(once, [] {
        std::shared_ptr<MixerLibrary> mixer(new MixerLibrary());
#ifdef __EMSCRIPTEN__
        // The browser build links the library: no loading, nothing can be missing.
        mixer->OpenAudio = &Mix_OpenAudio;
        mixer->QuerySpec = &Mix_QuerySpec;
        mixer->AllocateChannels = &Mix_AllocateChannels;
        mixer->CloseAudio = &Mix_CloseAudio;
        mixer->LoadWAV = &Mix_LoadWAV;
        mixer->FreeChunk = &Mix_FreeChunk;
        mixer->PlayChannel = &Mix_PlayChannel;
        mixer->Volume = &Mix_Volume;
        mixer->Pause = &Mix_Pause;
        mixer->Resume = &Mix_Resume;
        mixer->Playing = &Mix_Playing;
        mixer->Paused = &Mix_Paused;
        mixer->HaltChannel = &Mix_HaltChannel;
        opened = std::move(mixer);
#else
        const char* override = std::getenv(kNameOverride);
        std::string name = override ? override : "";
        if (override && (name.empty() || name.find('/') != std::string::npos)) {
            why = std::string(kNameOverride) + " must be a library file name, not \"" + name + "\"";
        } else {
            // The runtime library first, the development link in its stead.
            SharedLibrary library = override ? SharedLibrary("SDL2_mixer", {name.c_str()})
                                             : SharedLibrary("SDL2_mixer", {"libSDL2_mixer-2.0.so.0",
                                                                           "libSDL2_mixer.so"});
            Bind(library, *mixer);
            why = library.error();
            if (why.empty()) {
                // Chunks and the open device point into it until the process ends.
                library.KeepLoaded();
                opened = std::move(mixer);
            }
        }
#endif
        settled.store(true, std::memory_order_release);
    });
    // The reason is told once per process, however many engines ask.
    static std::atomic<bool> told{false};
    if (!opened && error && !told.exchange(true)) *error = why;
    return opened;
}

std::shared_ptr<const MixerLibrary> MixerLibrary::Loaded() {
    return settled.load(std::memory_order_acquire) ? opened : nullptr;
}

}  // namespace pb
