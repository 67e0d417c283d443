/*
 * Searches for runs of neighbouring press frames that hole out at one power. Solve takes the lab's
 * recorded swing, cuts it to the outward pass with PassFrames, and plays a sample of press frames
 * at each power in the order PowerOrder gives. A winning sample grows frame by frame into a
 * window, and Best and Meets judge the finished list.
 */
#include "game/autoplay/HoleSolver.h"

#include <algorithm>
#include <cmath>

#include "game/autoplay/ShotLab.h"
#include "game/course/Level.h"

namespace pb {

const ShotWindow* HoleReport::Best() const {
    const ShotWindow* best = nullptr;
    for (const ShotWindow& w : windows)
        if (!best || w.Frames() > best->Frames()) best = &w;
    return best;
}

bool HoleReport::Meets(const SolveThreshold& threshold) const {
    const ShotWindow* best = Best();
    return best && best->Frames() >= threshold.minWindowFrames;
}

// Recorded aims of 0, 10, 20, 10, 0 give 3. Of equally far frames the first counts, since a later
// one must be strictly farther to replace it.
int HoleSolver::PassFrames(const ShotLab& lab) {
    // The pass ends where the aim turns back: the frame farthest from the start.
    const int n = lab.SwingFrames();
    const float start = lab.AimDegrees(1);
    int far = 1;
    for (int u = 2; u <= n; ++u)
        if (std::abs(lab.AimDegrees(u) - start) > std::abs(lab.AimDegrees(far) - start)) far = u;
    return far;
}

std::vector<int> HoleSolver::PowerOrder(int maxPower, bool middleFirst) {
    std::vector<int> order;
    if (!middleFirst) {
        for (int p = 1; p <= maxPower; ++p) order.push_back(p);
        return order;
    }
    const int middle = maxPower / 2 + 1;
    order.push_back(middle);
    for (int step = 1; static_cast<int>(order.size()) < maxPower; ++step) {
        if (middle - step >= 1) order.push_back(middle - step);
        if (middle + step <= maxPower) order.push_back(middle + step);
    }
    return order;
}

HoleReport HoleSolver::Solve(ShotLab& lab, const SolveOptions& options) {
    HoleReport report;
    report.hole = lab.Hole().Name();
    report.passFrames = PassFrames(lab);
    report.frameSeconds = lab.FrameSeconds();
    report.maxPower = lab.MaxPower();
    for (int u = 1; u <= report.passFrames; ++u) report.aims.push_back(lab.AimDegrees(u));

    const int stride = std::max(1, options.stride);
    const int pass = report.passFrames;
    for (int power : PowerOrder(report.maxPower, options.middlePowersFirst)) {
        // 0 unknown, 1 wins, -1 misses: each press frame is played at most once.
        std::vector<int> known(static_cast<size_t>(pass) + 1, 0);
        auto wins = [&](int u) {
            int& k = known[static_cast<size_t>(u)];
            if (k == 0) {
                ShotResult r = lab.Replay(u, power);
                ++report.shotsPlayed;
                // A replay skips the waiting and charging frames, so the game's own clock does not
                // see them. A holed ball whose full frame count reaches ClockFrames() therefore
                // counts as a miss here.
                bool won =
                    r.outcome == ShotOutcome::Holed && r.framesSinceSwing < lab.ClockFrames();
                k = won ? 1 : -1;
                if (won) ++report.winningShots;
            }
            return k == 1;
        };
        // Starting half a stride in covers both ends of the pass: stride 3 tries frames 2, 5, 8
        // and so on, so a run of three cannot slip between samples. Frames already played while
        // widening are either in a recorded window or known misses.
        for (int u = 1 + stride / 2; u <= pass; u += stride) {
            if (known[static_cast<size_t>(u)] != 0 || !wins(u)) continue;
            // Widened a frame on each side in turn, so a capped window keeps its sample inside.
            ShotWindow w{power, u, u};
            const int cap = options.enoughWindowFrames > 0 ? options.enoughWindowFrames : pass;
            bool left = true, right = true;
            while ((left || right) && w.Frames() < cap) {
                left = left && w.firstSwing > 1 && wins(w.firstSwing - 1);
                if (left) --w.firstSwing;
                right = right && w.Frames() < cap && w.lastSwing < pass && wins(w.lastSwing + 1);
                if (right) ++w.lastSwing;
            }
            report.windows.push_back(w);
            // Any earlier windows stay in the report, but they were all below the threshold, so
            // Best() returns this one.
            if (options.firstWindowOnly && w.Frames() >= options.threshold.minWindowFrames)
                return report;
        }
    }
    return report;
}

}  // namespace pb
