#pragma once
// Frame time of the running game.

namespace pb {

class Time {
public:
    /// The longest frame the game advances by; longer real frames are cut to it.
    static constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
    /// Physics step of scaled time.
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;

    /// Scaled frame time of the current frame: min(frame, 1/3 s) x time scale.
    float deltaTime() const { return deltaTime_; }
    /// The same before scaling.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled game time since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Frames begun since start (the first frame is 1).
    long long frameCount() const { return frameCount_; }
    float timeScale() const { return timeScale_; }
    /// Negative values are taken as 0.
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }

    /// Starts a frame that took `frameSeconds` of real (or scripted) time.
    void BeginFrame(float frameSeconds);
    /// While paused (app in the background) frames add no time.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    long long frameCount_ = 0;
    float timeScale_ = 1;
    bool paused_ = false;
};

}  // namespace pb
