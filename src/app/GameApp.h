#pragma once
// Builds the engine and the game scene and runs the frame loop.

#include "app/CommandLine.h"

namespace pb {

/// Runs the game; returns the process exit status.
int RunGame(const CommandLine& commandLine);

}  // namespace pb
