#pragma once
// parbounce-levels solve: plays every hole of the level set with the game's own code and
// reports which press times (as aim angles) and power steps hole out in one shot. A hole
// whose best window is shorter than the threshold fails the run (status 1).

#include <optional>
#include <string>

namespace pb::levels {

struct SolveArgs {
    std::string assets;
    std::optional<unsigned long long> seed;
    /// One hole by resource name ("Levels/Hole07") or level name ("Hole07"); empty: all.
    std::string hole;
    /// Every press frame at every power instead of a sample widened around the wins.
    bool full = false;
};

/// The process exit status: 0 when every hole meets the threshold, 1 otherwise.
int RunSolve(const SolveArgs& args);

}  // namespace pb::levels
