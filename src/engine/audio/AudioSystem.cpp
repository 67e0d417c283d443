#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace pb {

namespace {

int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

AudioSystem::AudioSystem(Log& log, Resources& resources, bool openDevice)
    : log_(log), resources_(resources) {
    if (!openDevice) {
        log_.Debug("audio off");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("no audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.Warning(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    bytesPerSecond_ = frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(kChannelCount);
    channelSerial_.assign(kChannelCount, 0);
    open_ = true;
}

AudioSystem::~AudioSystem() {
    if (open_) {
        Mix_HaltChannel(-1);
        clips_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioSystem::LeaveOpen() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    clips_.clear();
    open_ = false;
}

bool AudioSystem::DeviceOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return SDL_WasInit(SDL_INIT_AUDIO) != 0 && Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

void AudioSystem::CloseLeftDevice() {
    while (DeviceOpen()) Mix_CloseAudio();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    ApplyPause();
}

void AudioSystem::SetAppPaused(bool paused) {
    appPaused_ = paused;
    ApplyPause();
}

void AudioSystem::ApplyPause() {
    if (!open_ || mixerPaused_ == Halted()) return;
    mixerPaused_ = Halted();
    if (mixerPaused_)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view name) {
    auto found = clips_.find(std::string(name));
    if (found != clips_.end()) return found->second;
    std::shared_ptr<AudioClip> clip;
    if (auto path = resources_.FindFile(name, {".wav", ".ogg"})) {
        if (!open_) {
            // Without a device (said once at start) a sound is a silent clip: it plays as
            // nothing, and whoever plays it need not know.
            clip = std::make_shared<AudioClip>(std::string(name), nullptr, 0.0f);
        } else if (Mix_Chunk* chunk = Mix_LoadWAV(path->c_str())) {
            float seconds =
                bytesPerSecond_ > 0 ? static_cast<float>(chunk->alen) / bytesPerSecond_ : 0;
            clip = std::make_shared<AudioClip>(std::string(name), chunk, seconds);
        } else {
            log_.Error("cannot decode the sound " + *path + ": " + Mix_GetError());
        }
    } else {
        log_.Error("sound not found: \"" + std::string(name) + "\"");
    }
    clips_.emplace(std::string(name), clip);
    return clip;
}

void AudioSystem::Advance(float seconds) {
    if (!Halted() && seconds > 0) clock_ += seconds;
}

AudioSystem::Voice AudioSystem::Start(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                      float volume, bool oneShot) {
    if (!clip) return {};
    ++playCount_;
    lastPlayed_ = {clip, std::clamp(volume, 0.0f, 1.0f), oneShot};
    if (!open_ || !clip->chunk()) return {};
    int channel = Mix_PlayChannel(-1, clip->chunk(), loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelSerial_.size())) return {};
    Mix_Volume(channel, MixerVolume(volume));
    if (Halted()) Mix_Pause(channel);
    Voice voice{channel, nextSerial_++};
    channelSerial_[channel] = voice.serial;
    return voice;
}

bool AudioSystem::IsLive(Voice voice) const {
    return open_ && voice.channel >= 0 && voice.channel < static_cast<int>(channelSerial_.size()) &&
           channelSerial_[voice.channel] == voice.serial && Mix_Playing(voice.channel) != 0;
}

void AudioSystem::SetVolume(Voice voice, float volume) {
    if (IsLive(voice)) Mix_Volume(voice.channel, MixerVolume(volume));
}

void AudioSystem::Halt(Voice voice) {
    if (!IsLive(voice)) return;
    Mix_HaltChannel(voice.channel);
    channelSerial_[voice.channel] = 0;
}

}  // namespace pb
