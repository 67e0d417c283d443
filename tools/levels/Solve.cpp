/*
 * Plays the chosen levels in a headless engine with a throwaway data folder and prints which
 * presses hole out in one shot. RunSolve sets up one engine, builds a ShotLab for each hole, lets
 * HoleSolver search it and hands the report to the printing functions. Holes below the threshold
 * are collected, so the remaining holes are still played before status 1 is returned; an exception
 * ends the run at once with the same status.
 */
#include "Solve.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/autoplay/HoleSolver.h"
#include "game/autoplay/ShotLab.h"
#include "game/wiring/GameComponents.h"

namespace pb::levels {

namespace {

namespace fs = std::filesystem;

/// The lab engine's store, removed afterwards.
class ScratchDir {
  public:
    // The random number in the name keeps runs at the same time from sharing a folder, barring a
    // chance match.
    ScratchDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("parbounce-solve-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        // The overload with an error code is used because an exception must not leave a
        // destructor; a folder that cannot be removed stays behind.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

void PrintThreshold(const SolveOptions& options, const ShotLab& lab) {
    const int frames = options.threshold.minWindowFrames;
    // Milliseconds per frame, from which the text derives the rest: at 20 ms a frame, a window of
    // 3 frames lasts 60 ms and 1000 / 20 gives 50 frames a second.
    const float ms = lab.FrameSeconds() * 1000.0f;
    // The length of one power step is the difference between the holds for powers 2 and 1, so the
    // time before the first step does not count.
    std::printf(
        "threshold: a hole needs a window of at least %d consecutive press frames (%.0f ms at "
        "%.0f frames a second) that all hole out with one power step, within the shot clock "
        "(%.1f s); a power step is held for %d frames (%.0f ms) before the next one shows\n",
        frames, frames * ms, 1000.0f / ms, lab.ClockFrames() * ms / 1000.0f,
        lab.HoldFor(2) - lab.HoldFor(1), (lab.HoldFor(2) - lab.HoldFor(1)) * ms);
    if (options.stride > 1)
        std::printf(
            "search: every %d%s press frame of one pass of the swing at every power, each winning "
            "frame widened to its whole window (windows shorter than %d frames may be missed)\n",
            options.stride,
            options.stride == 2   ? "nd"
            : options.stride == 3 ? "rd"
                                  : "th",
            options.stride);
    else
        std::printf("search: every press frame of one pass of the swing at every power\n");
}

/// `sampled`: windows shorter than the stride may be missing, so the share is a lower bound.
void PrintReport(const ShotLab& lab, const HoleReport& r, const SolveThreshold& threshold,
                 bool sampled, double seconds) {
    // Null when no window was found; the line then carries just the counts and the share.
    const ShotWindow* best = r.Best();
    int windowFrames = 0;
    for (const ShotWindow& w : r.windows) windowFrames += w.Frames();
    // The share compares window frames with all combinations of press frame and power: 25 window
    // frames in a pass of 100 frames with 5 powers give 25 / 500, or 5%.
    std::printf(
        "%-10s pass %3d frames (%.1f to %.1f deg), powers 1-%d, %4d shots, %3d win, "
        "share %s%.0f%%",
        r.hole.c_str(), r.passFrames, r.AimAt(1), r.AimAt(r.passFrames), r.maxPower, r.shotsPlayed,
        r.winningShots, sampled ? ">=" : "", 100.0 * windowFrames / (r.passFrames * r.maxPower));
    if (best)
        std::printf("; best: power %d (hold %d frames), %.1f to %.1f deg, %d frames (%.0f ms)",
                    best->power, lab.HoldFor(best->power), r.AimAt(best->firstSwing),
                    r.AimAt(best->lastSwing), best->Frames(), r.WindowMilliseconds(*best));
    std::printf("  [%.1f s] %s\n", seconds, r.Meets(threshold) ? "ok" : "TOO HARD");
    // Zero stands for no line opened yet. A new line starts whenever the power differs from that
    // of the window before, so the output is one line per power only if the windows come grouped
    // by power.
    int power = 0;
    for (const ShotWindow& w : r.windows) {
        if (w.power != power) {
            if (power) std::printf("\n");
            power = w.power;
            std::printf("    power %d:", power);
        }
        std::printf("  %.1f..%.1f (%d)", r.AimAt(w.firstSwing), r.AimAt(w.lastSwing), w.Frames());
    }
    if (power) std::printf("\n");
}

}  // namespace

int RunSolve(const SolveArgs& args) {
    // Declared outside the try block, so it outlives the engine: the folder is removed only after
    // the engine has been destroyed, also when an exception is thrown.
    ScratchDir data;
    EngineOptions options;
    options.headless = true;
    options.noRender = true;
    options.assetsDir = args.assets;
    options.dataDir = data.str();
    // A fixed default seed, so that runs without a seed argument start from the same one.
    options.seed = args.seed ? *args.seed : 1;
    try {
        Engine engine(options);
        // The engine's own output to stderr is turned off because the errors are captured for each
        // hole and printed below with the hole's name.
        engine.log().SetStderr(false);
        RegisterGameComponents(engine.registry());

        std::vector<std::string> holes;
        for (const std::string& name : engine.resources().List("Levels", {".json"}))
            if (args.hole.empty() || name == args.hole || name == "Levels/" + args.hole)
                holes.push_back(name);
        if (holes.empty()) {
            std::fprintf(stderr, "[error] no hole %s in %s/Resources/Levels\n", args.hole.c_str(),
                         args.assets.c_str());
            return 1;
        }

        SolveOptions solve;
        // Stride 1 tries each press frame; the default stride in SolveOptions applies otherwise.
        if (args.full) solve.stride = 1;
        std::vector<std::string> failed;
        for (size_t i = 0; i < holes.size(); ++i) {
            const std::string& hole = holes[i];
            auto start = std::chrono::steady_clock::now();
            // Set up before the lab, so errors logged while the lab is being built are captured
            // too.
            LogCapture errors(engine.log());
            ShotLab lab(engine, hole);
            // The text needs frame times from a lab, so it waits for the first hole instead of
            // being printed before the loop.
            if (i == 0) PrintThreshold(solve, lab);
            HoleReport report = HoleSolver::Solve(lab, solve);
            double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            PrintReport(lab, report, solve.threshold, solve.stride > 1, seconds);
            // Captured errors are printed but do not fail the hole; the threshold test below
            // decides that.
            for (const LogLine& line : errors.Lines())
                if (line.level == LogLevel::Error)
                    std::fprintf(stderr, "[error] %s: %s\n", hole.c_str(), line.text.c_str());
            if (!report.Meets(solve.threshold)) failed.push_back(report.hole);
        }
        if (!failed.empty()) {
            std::fprintf(stderr, "[error] %zu hole(s) below the threshold:", failed.size());
            for (const std::string& f : failed) std::fprintf(stderr, " %s", f.c_str());
            std::fprintf(stderr, "\n");
            return 1;
        }
        std::printf("every hole can be holed in one shot\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        return 1;
    }
}

}  // namespace pb::levels
