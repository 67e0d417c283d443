#pragma once
// Starts a program as a player's launch starts it and times it from the start of the process:
// until a line on its stderr contains a marker (its first present), and until it exits.

#include <string>
#include <vector>

namespace pb::bench {

struct ProcessTiming {
    bool ok = false;
    double toMarkerMs = 0;  ///< start to the marker line (0 when it never came)
    double toExitMs = 0;    ///< start to exit
    double cpuMs = 0;       ///< user + system time of the process
    std::string failure;    ///< why not ok
};

/// Runs `argv` (argv[0] a path) with `environment` entries added ("NAME=value"), stdout
/// discarded, and waits for it. Not ok when it cannot start, exits with a status other than 0
/// or never writes `marker`.
ProcessTiming TimeProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment, const std::string& marker);

}  // namespace pb::bench
