#pragma once
// The audio device (SDL2_mixer), the clip cache and the audio clock. Headless runs use SDL's
// dummy audio driver through the same code. A global pause stops every channel and the clock.
//
// The device opens on a thread of its own (AudioDeviceOpener) while the game starts. Until it
// is open, clips asked for are pending (decoded on that thread once it is) and plays are kept,
// each on the channel it will have, and start when it opens; volume, halt and pause act on the
// kept ones as on playing ones.
//
// Whether a source is still playing is decided on the audio clock (advanced by the frame loop
// with the unscaled frame time), not by asking the device: the dummy driver consumes samples at
// its own pace, and scripted runs must see the same answer every time.

#include <cstdint>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

class Log;
class Resources;
class AudioClip;
class AudioDeviceOpener;
class MixerLibrary;

class AudioSystem {
  public:
    /// Mixer channels: the most sounds that can play at once.
    static constexpr int kChannelCount = 32;

    /// A mixer channel started by Start, with the serial that tells whether it is still ours
    /// (a finished channel is reused by later sounds).
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;
    };
    /// What was asked to play last (tests and the game read it).
    struct PlayRecord {
        std::shared_ptr<const AudioClip> clip;
        float volume = 0;
        bool oneShot = false;
    };

    /// Starts opening the mixer's device; when none can be opened, or `openDevice` is false,
    /// the game runs silent (logged), and plays are still counted and timed. `beforeOpen`, when
    /// set, runs on the device's thread before it opens (tests make the device slow with it).
    /// `held`: the device's thread waits, before it loads the mixer's libraries and opens the
    /// device, until LetOpen or anything that waits for the device (the dynamic linker loads
    /// one library at a time: a window's start lets it go once its first frame is up). Where
    /// the device opens in place (the web) it is never held.
    AudioSystem(Log& log, Resources& resources, bool openDevice = true,
                std::function<void()> beforeOpen = {}, bool held = false);
    /// Waits for a device still opening (not for the clips queued for it), then closes it.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Sound is on: the device is open or still opening. False when none could be opened or
    /// it was turned off (every clip is then silent).
    bool open() const { return opener_ != nullptr || mixer_ != nullptr; }
    /// The device is open now.
    bool ready() const { return mixer_ != nullptr; }
    /// Waits until the device is open or has failed; returns ready().
    bool WaitForDevice();
    /// Lets a held device's thread go on; nothing once it has, or when it was not held.
    void LetOpen();
    /// Plays asked for before the device was open (kept until it was).
    int earlyPlays() const { return earlyPlays_; }

    /// Stops every channel and frees the clips but leaves the device open, for a process
    /// about to end: the destructor then does not wait for the audio thread. Plays from now
    /// on are silent.
    void LeaveOpen();
    /// Whether an audio device is open in this process (one left open by LeaveOpen too).
    static bool DeviceOpen();
    /// Closes a device left open and the audio subsystem (tests that end one such engine).
    static void CloseLeftDevice();
    /// The game's global pause (full-screen ads): every channel and the audio clock stop.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    /// The app's own pause (background, minimised), kept apart from the game's so that coming
    /// back to the app does not resume sound that an ad paused.
    void SetAppPaused(bool paused);
    bool appPaused() const { return appPaused_; }

    /// The clip of a sound resource ("Sounds/hit", a .wav or .ogg file), loaded on first use
    /// and cached. Null when it is missing or cannot be decoded (logged once per name). While
    /// the device opens, a pending clip that its thread decodes (a file that cannot be decoded
    /// is then logged and the clip stays silent).
    std::shared_ptr<AudioClip> LoadClip(std::string_view name);

    /// Moves the audio clock on (the frame loop calls it once per frame); ignored while either
    /// pause is on.
    void Advance(float seconds);
    /// Seconds of playback since start.
    double clock() const { return clock_; }

    /// Starts `clip` on a free channel at `volume` (0..1). Counted even when silent or when no
    /// channel is free; a null clip does nothing. Starts paused while a pause is on.
    Voice Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                bool oneShot);
    /// The voice's channel is still playing its sound (or keeps it for the device).
    bool IsLive(Voice voice) const;
    void SetVolume(Voice voice, float volume);
    void Halt(Voice voice);

    /// Number of Start calls since the system was made.
    long long playCount() const { return playCount_; }
    const PlayRecord& lastPlayed() const { return lastPlayed_; }

  private:
    /// A play kept for the device, on the channel it starts on.
    struct EarlyPlay {
        std::shared_ptr<const AudioClip> clip;  // null: the channel keeps nothing
        bool loop = false;
        float volume = 0;
    };
    void ApplyPause();
    bool Halted() const { return paused_ || appPaused_; }
    /// Takes what the device's thread did once it is done (a pointer test per call otherwise).
    void Sync() {
        if (opener_) SyncOpening();
    }
    void SyncOpening();
    /// Waits for the device's thread and takes over the device, the decoded clips and the
    /// kept plays.
    void Settle();
    bool ValidChannel(int channel) const {
        return channel >= 0 && channel < static_cast<int>(channelSerial_.size());
    }

    Log& log_;
    Resources& resources_;
    std::unique_ptr<AudioDeviceOpener> opener_;  // while the device opens
    std::shared_ptr<std::latch> hold_;           // while a held device waits for LetOpen
    std::shared_ptr<const MixerLibrary> mixer_;  // while the device is open and ours
    bool paused_ = false;
    bool appPaused_ = false;
    bool mixerPaused_ = false;
    int bytesPerSecond_ = 0;
    double clock_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::vector<std::uint64_t> channelSerial_;
    std::vector<EarlyPlay> early_;
    int earlyPlays_ = 0;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
    long long playCount_ = 0;
    PlayRecord lastPlayed_;
};

}  // namespace pb
