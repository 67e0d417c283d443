#pragma once
// The audio device (SDL2_mixer). Headless runs use SDL's dummy audio driver through the same
// code. A global pause stops every channel.

namespace pb {

class Log;

class AudioSystem {
public:
    /// Opens the mixer; when no device can be opened the game runs silent (logged).
    explicit AudioSystem(Log& log);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool open() const { return open_; }
    /// Pauses or resumes every channel (app in the background, full-screen ads).
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

private:
    Log& log_;
    bool open_ = false;
    bool paused_ = false;
};

}  // namespace pb
