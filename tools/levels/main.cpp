// parbounce-levels: builds the level templates from their sources and checks them.
//   parbounce-levels generate [--assets DIR] [--check]
//   parbounce-levels validate [--assets DIR] [--size WxH]   (default 1280x720)
//   parbounce-levels solve [--assets DIR] [--seed N] [--hole NAME] [--full]

#include <cstdio>
#include <string>
#include <vector>

#include "Generator.h"
#include "Solve.h"
#include "Validator.h"

namespace {

constexpr const char* kUsage =
    "usage: parbounce-levels generate [--assets DIR] [--check]\n"
    "       parbounce-levels validate [--assets DIR] [--size WxH]\n"
    "       parbounce-levels solve [--assets DIR] [--seed N] [--hole NAME] [--full]\n";

struct Args {
    std::string command;
    // The macro supplies the folder used unless --assets replaces it.
    std::string assets = PARBOUNCE_DEFAULT_ASSETS;
    bool check = false;
    int width = 1280, height = 720;
    pb::levels::SolveArgs solve;
};

// Reads the options from left to right, so a repeated option keeps its last value. On false, error
// holds the message and args may be partly filled, so the caller must not go on to use it.
bool Parse(const std::vector<std::string>& argv, Args& args, std::string& error) {
    if (argv.empty()) {
        error = "missing command";
        return false;
    }
    args.command = argv[0];
    // The command is settled before the options because most of them are accepted for one command
    // only: --check after solve falls through to the error at the end of the chain.
    if (args.command != "generate" && args.command != "validate" && args.command != "solve") {
        error = "unknown command \"" + args.command + "\"";
        return false;
    }
    for (size_t i = 1; i < argv.size(); ++i) {
        // The test for a following value is part of the condition, so --assets as the last word
        // also ends in the "unknown or incomplete" branch and nothing is read past the end.
        if (argv[i] == "--assets" && i + 1 < argv.size()) {
            args.assets = argv[++i];
        } else if (argv[i] == "--check" && args.command == "generate") {
            args.check = true;
        } else if (argv[i] == "--size" && args.command == "validate" && i + 1 < argv.size()) {
            // sscanf returns the number of fields converted: "1280x720" gives 2, while "1280"
            // gives 1 and is refused.
            if (std::sscanf(argv[++i].c_str(), "%dx%d", &args.width, &args.height) != 2 ||
                args.width <= 0 || args.height <= 0) {
                error = "--size needs WxH, such as 1280x720";
                return false;
            }
        } else if (argv[i] == "--seed" && args.command == "solve" && i + 1 < argv.size()) {
            unsigned long long seed = 0;
            char extra = 0;
            // The extra %c catches trailing text: "42" converts one field and passes, "42x"
            // converts two and "abc" none, so both fail.
            if (std::sscanf(argv[++i].c_str(), "%llu%c", &seed, &extra) != 1) {
                error = "--seed needs a number";
                return false;
            }
            args.solve.seed = seed;
        } else if (argv[i] == "--hole" && args.command == "solve" && i + 1 < argv.size()) {
            args.solve.hole = argv[++i];
        } else if (argv[i] == "--full" && args.command == "solve") {
            args.solve.full = true;
        } else {
            error = "unknown or incomplete option \"" + argv[i] + "\"";
            return false;
        }
    }
    return true;
}

int RunGenerate(const Args& args) {
    pb::levels::GenerateResult r = pb::levels::Generate(args.assets, args.check);
    for (const auto& p : r.problems) std::fprintf(stderr, "[error] %s\n", p.c_str());
    for (const auto& c : r.changed)
        std::printf("%s %s\n", args.check ? "out of date:" : "written:", c.c_str());
    if (!r.problems.empty()) return 1;
    // A changed template is a failure only under --check, where it means the file on disk is
    // stale; otherwise the list names what was written and the run succeeds.
    if (args.check && !r.changed.empty()) {
        std::fprintf(stderr, "[error] templates are out of date: run parbounce-levels generate\n");
        return 1;
    }
    return 0;
}

int RunValidate(const Args& args) {
    pb::levels::ValidateResult r;
    // An exception from Validate ends as an [error] line and status 1, like a reported problem,
    // instead of terminating the program.
    try {
        r = pb::levels::Validate(args.assets, args.width, args.height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        return 1;
    }
    for (const auto& p : r.problems) std::fprintf(stderr, "[error] %s\n", p.c_str());
    for (const auto& n : r.notes) std::printf("%s\n", n.c_str());
    if (!r.problems.empty()) {
        std::fprintf(stderr, "%zu problem(s) found\n", r.problems.size());
        return 1;
    }
    std::printf("level templates are sound\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!Parse(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "parbounce-levels: %s\n%s", error.c_str(), kUsage);
        // Status 2 marks a bad command line, apart from the 1 that generate and validate return on
        // failure.
        return 2;
    }
    if (args.command == "generate") return RunGenerate(args);
    if (args.command == "solve") {
        // Parse keeps --assets in the field shared by the commands, so it has to be copied before
        // the solver, which receives only its own arguments, runs.
        args.solve.assets = args.assets;
        return pb::levels::RunSolve(args.solve);
    }
    return RunValidate(args);
}
