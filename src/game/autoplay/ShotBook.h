#pragma once
// The autoplayer's shots: one winning shot for every hole of the level set, found by playing
// each hole in a ShotLab with the game's own code.

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
#include "game/autoplay/HoleSolver.h"

namespace pb {

class Engine;
struct EngineOptions;

class ShotBook {
  public:
    /// A shot by what the player sees: press while the cursor's aim lies between `aimFrom` and
    /// `aimTo` (degrees, the middle half of a winning window, in swing order), release once the
    /// charge shows `power`.
    struct Shot {
        int power = 0;
        float aimFrom = 0;
        float aimTo = 0;
        int windowFrames = 0;
    };

    /// Solves every hole template of the "Levels" folder in `labEngine`, which must be a
    /// headless engine that runs nothing else meanwhile (see ShotLab). A hole without a
    /// window that meets `options.threshold` is left out and logged as an error.
    static ShotBook Solve(Engine& labEngine, const SolveOptions& options);
    /// The same in an engine of its own, made and shut down here: headless, no drawing, the
    /// assets, size and seed of `gameOptions`, a scratch data folder. Call it before the
    /// game's engine exists. What the lab logged of the shots and its errors are kept in
    /// Notes() for the game's log.
    static ShotBook SolveInOwnEngine(const EngineOptions& gameOptions, const SolveOptions& options);

    /// The shot for a level by its name ("Hole07"); null when the book has none.
    const Shot* Find(std::string_view levelName) const;
    void Add(std::string levelName, Shot shot);
    int Size() const { return static_cast<int>(shots_.size()); }
    const std::vector<LogLine>& Notes() const { return notes_; }

    /// The shot a report gives: the longest window, pressed in its middle half.
    static Shot FromReport(const HoleReport& report);

  private:
    std::vector<std::pair<std::string, Shot>> shots_;
    std::vector<LogLine> notes_;
};

}  // namespace pb
