// parbounce-gen-sounds: synthesises every sound of the game into a folder (normally
// assets/Resources/Sounds) as 16-bit 44.1 kHz mono WAV files. The output depends only on
// this code, so regenerating reproduces the committed files byte for byte.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "SoundBook.h"
#include "WavWriter.h"

namespace {

// Goes to stdout when asked for with --help, and to stderr with exit code 2 when the command line
// is wrong.
constexpr const char* kUsage =
    "Usage: parbounce-gen-sounds OUTPUT-DIR\n"
    "       parbounce-gen-sounds --list\n"
    "Writes every game sound as OUTPUT-DIR/<name>.wav and prints its duration and levels.\n"
    "--list prints the sound names and their uses only.\n";

// The logarithm of zero is minus infinity, so silence is reported as -120 instead. Half of full
// scale gives 20 * log10(0.5), about -6.0.
double Decibels(float level) { return level > 0.0f ? 20.0 * std::log10(level) : -120.0; }

int List() {
    for (const auto& recipe : pb::gensounds::SoundBook()) {
        std::printf("Sounds/%-16s %s\n", recipe.name, recipe.use);
    }
    return 0;
}

// Stops at the first failure and returns 1; the files written before it stay in place. A folder
// that already exists is no error for create_directories.
int Generate(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "parbounce-gen-sounds: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const auto& recipe : pb::gensounds::SoundBook()) {
        const pb::gensounds::Clip clip = pb::gensounds::Render(recipe);
        const std::string path = dir + "/" + recipe.name + ".wav";
        const std::string error =
            pb::gensounds::WriteWav(path, clip.Samples(), pb::gensounds::Clip::kRate);
        if (!error.empty()) {
            std::fprintf(stderr, "parbounce-gen-sounds: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-16s %5.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", recipe.name,
                    clip.Duration(), Decibels(clip.Peak()), Decibels(clip.Rms()));
    }
    return 0;
}

}  // namespace

// Arguments are handled in order, so --help wins only if no bad argument came before it.
int main(int argc, char** argv) {
    bool list = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--list") {
            // Only noted here, so that later arguments are still checked.
            list = true;
        } else if (arg.starts_with("-") || !dir.empty()) {
            std::fprintf(stderr, "parbounce-gen-sounds: unexpected argument '%s'\n%s", argv[i],
                         kUsage);
            return 2;
        } else {
            dir = arg;
        }
    }
    // Listing takes precedence: with both --list and a folder, nothing is written.
    if (list) return List();
    if (dir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return Generate(dir);
}
