/*
 * Advances the clocks by one frame: at time scale 2, a 0.5 s frame is cut to 1/3 s and adds 2/3 s
 * of scaled time.
 */
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace pb {

void Time::BeginFrame(float frameSeconds) {
    ++frameCount_;
    if (paused_ || !std::isfinite(frameSeconds) || frameSeconds < 0) frameSeconds = 0;
    unscaledDeltaTime_ = std::min(frameSeconds, kMaxFrameSeconds);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
}

}  // namespace pb
