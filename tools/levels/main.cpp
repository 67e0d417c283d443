// parbounce-levels: builds the level templates from their sources and checks them.
//   parbounce-levels generate [--assets DIR] [--check]
//   parbounce-levels validate [--assets DIR]

#include <cstdio>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

constexpr const char* kUsage =
    "usage: parbounce-levels generate [--assets DIR] [--check]\n"
    "       parbounce-levels validate [--assets DIR]\n";

struct Args {
    std::string command;
    std::string assets = PARBOUNCE_DEFAULT_ASSETS;
    bool check = false;
};

bool Parse(const std::vector<std::string>& argv, Args& args, std::string& error) {
    if (argv.empty()) {
        error = "missing command";
        return false;
    }
    args.command = argv[0];
    if (args.command != "generate" && args.command != "validate") {
        error = "unknown command \"" + args.command + "\"";
        return false;
    }
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i] == "--assets" && i + 1 < argv.size()) {
            args.assets = argv[++i];
        } else if (argv[i] == "--check" && args.command == "generate") {
            args.check = true;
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
    if (args.check && !r.changed.empty()) {
        std::fprintf(stderr, "[error] templates are out of date: run parbounce-levels generate\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!Parse(std::vector<std::string>(argv + 1, argv + argc), args, error)) {
        std::fprintf(stderr, "parbounce-levels: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (args.command == "generate") return RunGenerate(args);
    std::fprintf(stderr, "parbounce-levels: validate is not built yet\n");
    return 1;
}
