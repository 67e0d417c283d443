/*
 * Maps the command line to an exit status: 2 with a message on stderr if it is malformed, 0 after
 * printing help or the version, otherwise whatever the game run returns.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pb::ParseResult parsed = pb::ParseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "parbounce: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    // Help wins when both flags are given.
    if (parsed.commandLine->showHelp) {
        std::fputs(pb::UsageText().c_str(), stdout);
        return 0;
    }
    if (parsed.commandLine->showVersion) {
        std::printf("parbounce %s\n", PARBOUNCE_VERSION);
        return 0;
    }
    return pb::RunGame(*parsed.commandLine);
}
