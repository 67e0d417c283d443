#pragma once
// The CPU a resting game costs: the process's user and system time per second of wall time
// while the game shows a screen on which nothing moves (the theme shop, the game-over card),
// headless (frames paced to 60 Hz) and in a window, against the bare SDL floor's
// clear-and-present loop under the same conditions.

#include <string>
#include <vector>

namespace pb::bench {

struct IdleCpuOptions {
    std::string assets;
    int width = 1280;
    int height = 720;
    unsigned long long seed = 1;
    /// Wall time measured per row.
    double seconds = 5;
    bool verbose = false;
};

struct IdleCpuRow {
    std::string screen;  ///< "theme shop", "game-over card" or "floor loop"
    bool window = false;
    bool measured = false;
    std::string note;       ///< why not measured
    double cpuPercent = 0;  ///< CPU seconds per wall second, in percent
    double framesPerSecond = 0;
    long long drawn = 0;    ///< frames drawn and presented while measured (game rows)
    long long skipped = 0;  ///< frames left undrawn while measured (game rows)
};

/// Headless rows first, then the window rows (noted as skipped without a display).
std::vector<IdleCpuRow> MeasureIdleCpu(const IdleCpuOptions& options);
void PrintIdleCpu(const std::vector<IdleCpuRow>& rows, double seconds);
/// The rows as a JSON array.
std::string IdleCpuJson(const std::vector<IdleCpuRow>& rows);

}  // namespace pb::bench
