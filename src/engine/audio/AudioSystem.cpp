#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/Log.h"

namespace pb {

AudioSystem::AudioSystem(Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Warning(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(32);
    open_ = true;
}

AudioSystem::~AudioSystem() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioSystem::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (!open_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace pb
