#pragma once
// Which one-shot plays hole out on a hole: every press time along one pass of the cursor's
// swing (from where it starts to the far end) with every power step, played in a ShotLab.
// Runs of consecutive winning press frames at one power are the windows a person has to hit.

#include <string>
#include <vector>

namespace pb {

class ShotLab;

/// A run of consecutive press frames that all hole out with one power.
struct ShotWindow {
    int power = 0;
    /// Swing frames (ShotLab::AimDegrees) of the first and last winning press, inclusive.
    int firstSwing = 0;
    int lastSwing = 0;

    int Frames() const { return lastSwing - firstSwing + 1; }
    /// The press frame in the middle of the window.
    int MiddleSwing() const { return (firstSwing + lastSwing) / 2; }
};

/// What a hole must offer a person: a window of at least this many press frames.
struct SolveThreshold {
    int minWindowFrames = 5;
};

struct SolveOptions {
    SolveThreshold threshold;
    /// Press frames sampled at this stride; every winning sample is widened to its whole
    /// window. A stride up to the threshold's window finds every window that meets it.
    int stride = 3;
    /// Stop at the first window that meets the threshold (the autoplayer needs one shot).
    bool firstWindowOnly = false;
    /// Try the middle powers first (where most holes are won) instead of 1, 2, 3...
    bool middlePowersFirst = false;
    /// Stop widening a window at this many frames, both sides alike (0: to its ends).
    int enoughWindowFrames = 0;
};

struct HoleReport {
    std::string hole;  ///< the level's name
    /// Press frames of the pass that was searched, and the frame time.
    int passFrames = 0;
    float frameSeconds = 0;
    int maxPower = 0;
    /// Every window found, by power in the order searched, then by press frame.
    std::vector<ShotWindow> windows;
    /// The cursor's aim (degrees) at each press frame of the pass (index 0 is frame 1).
    std::vector<float> aims;
    int shotsPlayed = 0;
    int winningShots = 0;

    /// The longest window (the first of equal ones); null when there is none.
    const ShotWindow* Best() const;
    bool Meets(const SolveThreshold& threshold) const;
    float AimAt(int swingFrame) const { return aims.at(static_cast<size_t>(swingFrame - 1)); }
    /// Milliseconds a press may fall anywhere in `window`.
    float WindowMilliseconds(const ShotWindow& window) const {
        return window.Frames() * frameSeconds * 1000.0f;
    }
};

class HoleSolver {
  public:
    /// Plays the pass of the swing at every power in `lab`.
    static HoleReport Solve(ShotLab& lab, const SolveOptions& options);
    /// The number of press frames from the start of the swing to its far end.
    static int PassFrames(const ShotLab& lab);
    /// 1..maxPower, or from the middle outwards (for 6: 4, 3, 5, 2, 6, 1).
    static std::vector<int> PowerOrder(int maxPower, bool middleFirst);
};

}  // namespace pb
