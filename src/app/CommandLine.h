#pragma once
// The parbounce command line.

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace pb {

struct ScreenshotRequest {
    long long frame;
    std::string path;
};

struct CommandLine {
    EngineOptions engine;
    long long frames = -1;  ///< -1: run until the window closes
    std::vector<ScreenshotRequest> screenshots;
    bool autoplay = false;
    bool showHelp = false;
    bool showVersion = false;
};

/// Parsed arguments, or an error message for an unknown flag or a malformed value.
struct ParseResult {
    std::optional<CommandLine> commandLine;
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace pb
