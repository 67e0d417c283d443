/*
 * Plays clips on mixer channels and keeps the state that must hold both before and after the
 * device opens. While opener_ is set, Start puts plays in early_ and LoadClip queues files; Settle
 * then takes over the device, fills the clips and starts the kept plays, and from there the same
 * calls go to mixer_. With neither pointer set the system is silent but still counts plays and
 * moves its clock. SetPaused, SetAppPaused, LoadClip, Advance and Start call Sync first, so the
 * takeover happens on the caller's thread once the opener is done.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDeviceOpener.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace pb {

namespace {

// Rounds to the nearest of the mixer's steps, 0 to 128: 0.7 gives 89.6 + 0.5, cut to 90.
int MixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

AudioSystem::AudioSystem(Log& log, Resources& resources, bool openDevice,
                         std::function<void()> beforeOpen, bool held)
    : log_(log), resources_(resources) {
    // Serial 0 marks a channel without a voice; nextSerial_ starts at 1, so no started voice
    // carries it.
    channelSerial_.assign(kChannelCount, 0);
    early_.resize(kChannelCount);
    if (!openDevice) {
        log_.Debug("audio off");
        return;
    }
#ifndef __EMSCRIPTEN__
    if (held) {
        hold_ = std::make_shared<std::latch>(1);
        // The thread's own copy of the pointer keeps the latch alive after LetOpen has dropped
        // hold_.
        beforeOpen = [hold = hold_, then = std::move(beforeOpen)] {
            hold->wait();
            if (then) then();
        };
    }
#else
    (void)held;
#endif
    opener_ = std::make_unique<AudioDeviceOpener>(kChannelCount, std::move(beforeOpen));
    // Without threads the device is open (or failed) already.
    Sync();
}

AudioSystem::~AudioSystem() {
    if (opener_) {
        // Nothing kept is to be heard now, and the clips need not be decoded.
        std::fill(early_.begin(), early_.end(), EarlyPlay{});
        opener_->Cancel();
        Settle();
    }
    if (mixer_) {
        std::lock_guard device(MixerLibrary::DeviceLock());
        mixer_->HaltChannel(-1);
        // The cache lets its clips go while the device is still open.
        clips_.clear();
        mixer_->CloseAudio();
        mixer_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioSystem::WaitForDevice() {
    if (opener_) Settle();
    return ready();
}

void AudioSystem::SyncOpening() {
    if (opener_->done()) Settle();
}

void AudioSystem::LetOpen() {
    // The latch holds a count of 1 and may be counted down only once; dropping hold_ makes further
    // calls do nothing.
    if (!hold_) return;
    hold_->count_down();
    hold_.reset();
}

void AudioSystem::Settle() {
    // A held thread must be let go first, or Finish would wait for it forever.
    LetOpen();
    AudioDeviceOpener::Result opened = opener_->Finish();
    opener_.reset();
    mixer_ = std::move(opened.mixer);
    bytesPerSecond_ = opened.bytesPerSecond;
    if (!opened.error.empty()) log_.Error(opened.error);
    if (!opened.warning.empty()) log_.Warning(opened.warning);

    int decoded = 0;
    for (AudioDeviceOpener::Clip& c : opened.clips) {
        auto found = clips_.find(c.name);
        AudioClip* clip = found != clips_.end() ? found->second.get() : nullptr;
        if (!c.chunk) {
            if (!c.error.empty()) log_.Error("cannot decode the sound " + c.path + ": " + c.error);
            // Filled with no chunk, so that the clip does not wait for one that will not come. An
            // empty error means decoding was not tried, so nothing is logged.
            if (clip) clip->Fill(nullptr, nullptr, 0);
            continue;
        }
        ++decoded;
        // Bytes over bytes per second: 352800 at 176400 is 2 seconds.
        float seconds =
            bytesPerSecond_ > 0 ? static_cast<float>(c.chunk->alen) / bytesPerSecond_ : 0;
        if (clip && clip->pending())
            clip->Fill(mixer_, c.chunk, seconds);
        else
            mixer_->FreeChunk(c.chunk);  // the cache was emptied meanwhile
    }

    // The kept plays start on the channels they were given, paused while a pause is on.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        EarlyPlay& play = early_[channel];
        if (!play.clip) continue;
        bool started = false;
        // This must follow the filling of the clips, which gives pending ones their chunk. The
        // channel is named, not left to the mixer to choose, because the caller already holds a
        // Voice with that number.
        if (mixer_ && play.clip->chunk() &&
            mixer_->PlayChannel(channel, play.clip->chunk(), play.loop ? -1 : 0) == channel) {
            mixer_->Volume(channel, MixerVolume(play.volume));
            if (Halted()) mixer_->Pause(channel);
            started = true;
        }
        // The play has no sound, so its voice stops being live and later SetVolume and Halt calls
        // on it do nothing.
        if (!started) channelSerial_[channel] = 0;
        play = {};
    }
    // The channels were paused one by one above, so ApplyPause must see the pause as already done.
    mixerPaused_ = mixer_ && Halted();

    char line[160];
    if (mixer_)
        std::snprintf(line, sizeof line,
                      "audio device opened in %.1f ms (%d sounds decoded on its thread, %d "
                      "plays kept until it was open)",
                      opened.openMilliseconds, decoded, earlyPlays_);
    else
        std::snprintf(line, sizeof line,
                      "no audio device after %.1f ms (%d plays kept for it, now silent)",
                      opened.openMilliseconds, earlyPlays_);
    log_.Debug(line);
}

void AudioSystem::LeaveOpen() {
    if (opener_) {
        std::fill(early_.begin(), early_.end(), EarlyPlay{});
        opener_->Cancel();
        Settle();
    }
    if (!mixer_) return;
    mixer_->HaltChannel(-1);
    clips_.clear();
    // With mixer_ gone the destructor skips closing the device, and LoadClip hands out silent
    // clips.
    mixer_.reset();
}

bool AudioSystem::DeviceOpen() {
    auto mixer = MixerLibrary::Loaded();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the device was opened, 0 when it is closed.
    return mixer && SDL_WasInit(SDL_INIT_AUDIO) != 0 &&
           mixer->QuerySpec(&frequency, &format, &channels) != 0;
}

void AudioSystem::CloseLeftDevice() {
    std::lock_guard device(MixerLibrary::DeviceLock());
    // Each CloseAudio undoes one opening, so a device opened twice takes two rounds. DeviceOpen
    // takes no lock itself, so it can be called with the device lock held.
    if (auto mixer = MixerLibrary::Loaded())
        while (DeviceOpen()) mixer->CloseAudio();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Flags of 0 ask for every subsystem: SDL itself is shut down only when none is left running.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void AudioSystem::SetPaused(bool paused) {
    Sync();
    paused_ = paused;
    ApplyPause();
}

void AudioSystem::SetAppPaused(bool paused) {
    Sync();
    appPaused_ = paused;
    ApplyPause();
}

void AudioSystem::ApplyPause() {
    // Acts only when the combined state changes: with both pauses on, ending one leaves Halted()
    // true and the channels untouched. While the device opens there is no mixer_, and Settle
    // applies the pause instead.
    if (!mixer_ || mixerPaused_ == Halted()) return;
    mixerPaused_ = Halted();
    if (mixerPaused_)
        mixer_->Pause(-1);
    else
        mixer_->Resume(-1);
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view name) {
    Sync();
    auto found = clips_.find(std::string(name));
    if (found != clips_.end()) return found->second;
    std::shared_ptr<AudioClip> clip;
    if (auto path = resources_.FindFile(name, {".wav", ".ogg"})) {
        if (opener_ && opener_->Queue(std::string(name), *path)) {
            clip = AudioClip::Pending(std::string(name));
        } else {
            // The device's thread is done: take its device, then decode here.
            if (opener_) Settle();
            if (!mixer_) {
                // Without a device (said once at start) a sound is a silent clip: it plays as
                // nothing, and whoever plays it need not know.
                clip = std::make_shared<AudioClip>(std::string(name));
            } else if (Mix_Chunk* chunk = mixer_->LoadWAV(path->c_str())) {
                float seconds =
                    bytesPerSecond_ > 0 ? static_cast<float>(chunk->alen) / bytesPerSecond_ : 0;
                clip = std::make_shared<AudioClip>(std::string(name), mixer_, chunk, seconds);
            } else {
                log_.Error("cannot decode the sound " + *path + ": " + SDL_GetError());
            }
        }
    } else {
        log_.Error("sound not found: \"" + std::string(name) + "\"");
    }
    // A null clip is cached too, so the next request for that name ends at the lookup and logs
    // nothing more.
    clips_.emplace(std::string(name), clip);
    return clip;
}

void AudioSystem::Advance(float seconds) {
    // The first frame ends the start: the clips asked for later are decoded where they are
    // asked for, once the device's thread has decoded those of the start.
    if (opener_) opener_->Close();
    Sync();
    // The clock also runs while the device opens or when there is none, so sources still reach the
    // end of their clips. A negative step is ignored: the clock never goes back.
    if (!Halted() && seconds > 0) clock_ += seconds;
}

AudioSystem::Voice AudioSystem::Start(const std::shared_ptr<const AudioClip>& clip, bool loop,
                                      float volume, bool oneShot) {
    Sync();
    if (!clip) return {};
    ++playCount_;
    lastPlayed_ = {clip, std::clamp(volume, 0.0f, 1.0f), oneShot};
    if (opener_) {
        // Kept for the device on a channel of its own; a silent clip stays silent.
        if (!clip->pending() && !clip->chunk()) return {};
        auto free =
            std::find_if(early_.begin(), early_.end(), [](const EarlyPlay& p) { return !p.clip; });
        // Every channel already keeps a play, so this one is dropped, though playCount_ has
        // counted it.
        if (free == early_.end()) return {};
        *free = {clip, loop, volume};
        ++earlyPlays_;
        // The slot's index is the channel on which Settle will start the play.
        Voice voice{static_cast<int>(free - early_.begin()), nextSerial_++};
        channelSerial_[voice.channel] = voice.serial;
        return voice;
    }
    if (!mixer_ || !clip->chunk()) return {};
    int channel = mixer_->PlayChannel(-1, clip->chunk(), loop ? -1 : 0);
    if (!ValidChannel(channel)) return {};
    // A mixer channel keeps the volume set for its earlier sound, so each play sets its own.
    mixer_->Volume(channel, MixerVolume(volume));
    if (Halted()) mixer_->Pause(channel);
    Voice voice{channel, nextSerial_++};
    channelSerial_[channel] = voice.serial;
    return voice;
}

bool AudioSystem::IsLive(Voice voice) const {
    // The range test must come before the indexing. If voice {3, 7} has ended and channel 3 now
    // carries serial 9, the old voice is dead and cannot touch the new sound.
    if (!ValidChannel(voice.channel) || channelSerial_[voice.channel] != voice.serial) return false;
    if (opener_) return early_[voice.channel].clip != nullptr;
    // A paused channel still counts as playing for Mix_Playing, so a pause does not end a voice.
    return mixer_ && mixer_->Playing(voice.channel) != 0;
}

void AudioSystem::SetVolume(Voice voice, float volume) {
    if (!IsLive(voice)) return;
    // A live voice without an opener implies a mixer_, so the pointer needs no test of its own
    // here or in Halt. A volume kept in early_ is clamped when Settle applies it.
    if (opener_)
        early_[voice.channel].volume = volume;
    else
        mixer_->Volume(voice.channel, MixerVolume(volume));
}

void AudioSystem::Halt(Voice voice) {
    if (!IsLive(voice)) return;
    if (opener_)
        early_[voice.channel] = {};
    else
        mixer_->HaltChannel(voice.channel);
    // Clearing the serial ends the voice for each copy of it, before the channel is used again.
    channelSerial_[voice.channel] = 0;
}

}  // namespace pb
