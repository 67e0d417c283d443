/*
 * Turns the solver's reports into a lookup table from level name to a shot described by aim range
 * and power. SolveInOwnEngine sets up a separate headless engine and runs Solve in it, which
 * builds one lab per hole, reduces each good report with FromReport and stores the result with
 * Add. The log lines worth keeping are copied into the book before that engine goes away.
 */
#include "game/autoplay/ShotBook.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "game/autoplay/ShotLab.h"
#include "game/wiring/GameComponents.h"

namespace pb {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotePrefix = "autoplay: ";

}  // namespace

// Trims a quarter of the window from each end, so a press slightly early or late still wins. Swing
// frames 10 to 18 give a quarter of 2 and the aims at frames 12 and 16; windows of four frames or
// fewer are not trimmed. aimFrom is the larger angle when the aim falls during the pass.
ShotBook::Shot ShotBook::FromReport(const HoleReport& report) {
    const ShotWindow* best = report.Best();
    if (!best) throw std::invalid_argument(report.hole + " has no winning shot");
    Shot shot;
    shot.power = best->power;
    shot.windowFrames = best->Frames();
    int quarter = (best->Frames() - 1) / 4;
    shot.aimFrom = report.AimAt(best->firstSwing + quarter);
    shot.aimTo = report.AimAt(best->lastSwing - quarter);
    return shot;
}

ShotBook ShotBook::Solve(Engine& labEngine, const SolveOptions& options) {
    ShotBook book;
    for (const std::string& hole : labEngine.resources().List("Levels", {".json"})) {
        // Built and destroyed within one pass of the loop, because a lab must not share the engine
        // with another running scene.
        ShotLab lab(labEngine, hole);
        HoleReport report = HoleSolver::Solve(lab, options);
        if (!report.Meets(options.threshold)) {
            labEngine.log().Error(
                std::string(kNotePrefix) + "no shot for " + hole + " holes out in a window of " +
                std::to_string(options.threshold.minWindowFrames) + " press frames");
            continue;
        }
        Shot shot = FromReport(report);
        labEngine.log().Debug(std::string(kNotePrefix) + report.hole + ": power " +
                              std::to_string(shot.power) + ", press between " +
                              std::to_string(shot.aimFrom) + " and " + std::to_string(shot.aimTo) +
                              " degrees (" + std::to_string(report.shotsPlayed) + " shots tried)");
        // Keyed by the level's own name, not the resource name in `hole`, because Find is asked
        // with Level::Name().
        book.Add(report.hole, shot);
    }
    return book;
}

ShotBook ShotBook::SolveInOwnEngine(const EngineOptions& gameOptions, const SolveOptions& options) {
    // The lab engine's store; a killed run's folder is removed by the next one.
    ScratchFolder data("parbounce-lab-");
    EngineOptions lab;
    lab.headless = true;
    lab.noRender = true;
    lab.width = gameOptions.width;
    lab.height = gameOptions.height;
    lab.assetsDir = gameOptions.assetsDir;
    lab.seed = gameOptions.seed;
    // The lab marks the tutorial as passed in its store, which must not reach the player's data.
    lab.dataDir = data.str();
    Engine engine(lab);
    // The lab builds the game once per hole: its own chatter stays out of the game's log.
    engine.log().SetStderr(false);
    RegisterGameComponents(engine.registry());
    LogCapture capture(engine.log());
    ShotBook book = Solve(engine, options);
    for (const LogLine& line : capture.Lines())
        if (line.level != LogLevel::Debug || line.text.starts_with(kNotePrefix))
            book.notes_.push_back(line);
    return book;
}

// Names must match exactly, and the first entry wins if a name was added twice. The pointer refers
// into shots_, so a later Add may invalidate it.
const ShotBook::Shot* ShotBook::Find(std::string_view levelName) const {
    for (const auto& [name, shot] : shots_)
        if (name == levelName) return &shot;
    return nullptr;
}

void ShotBook::Add(std::string levelName, Shot shot) {
    shots_.emplace_back(std::move(levelName), shot);
}

}  // namespace pb
