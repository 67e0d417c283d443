// parbounce-soak: the benchmark's soak mode. Plays the game with the built-in player, rendered
// with the software renderer, for a long stretch of game time and samples the resident memory
// (RSS), so a cache or a pool that grows without bound shows as drift after the warm-up.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/render/TextRenderer.h"

namespace {

constexpr const char* kUsage =
    "Usage: parbounce-soak [options]\n"
    "Plays the game headless with the built-in player, rendered, and samples the resident\n"
    "memory (and the text cache); prints the samples and the drift from the end of the\n"
    "warm-up to the end.\n"
    "\n"
    "Options:\n"
    "  --frames N        frames to play (default 72000: 20 minutes of game time)\n"
    "  --warmup N        frames before the drift is measured from (default 7200)\n"
    "  --sample N        frames between two samples (default 3600)\n"
    "  --size WxH        screen size in pixels (default 1280x720)\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --assets DIR      the assets folder (default: the one the game was built with)\n"
    "  --max-drift-mb X  exit with status 1 when the drift exceeds X MB\n"
    "  --verbose         keep the game's log on stderr\n"
    "  --help            print this text\n";

struct Options {
    long long frames = 72000;
    long long warmup = 7200;
    long long sample = 3600;
    int width = 1280;
    int height = 720;
    unsigned long long seed = 1;
    std::string assets;
    // Negative means no limit; the option itself accepts only zero or more.
    double maxDriftMb = -1;
    bool verbose = false;
};

// Succeeds only if the whole text is a number: "12" passes, "12a" stops at the letter and an empty
// string is refused. out is overwritten even on failure, so callers must check the result.
bool Number(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// Returns the status so that main can report and leave in one statement; 2 means bad usage, 1 a
// failed run or too much drift.
int Fail(const std::string& message) {
    std::fprintf(stderr, "parbounce-soak: %s (see --help)\n", message.c_str());
    return 2;
}

/// Resident memory in MB, from /proc/self/statm.
double RssMb() {
    // The first two fields of statm are the total and resident sizes in pages, hence the page size
    // below: 25600 pages of 4096 bytes make 100 MB. If the file can't be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as a number no smaller than least. It captures i by reference
        // and moves it on, so the loop doesn't see the value as an option.
        auto value = [&](long long& out, long long least) {
            return i + 1 < args.size() && Number(args[++i], out) && out >= least;
        };
        long long n = 0;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--frames") {
            if (!value(o.frames, 1)) return Fail("--frames needs a frame count");
        } else if (a == "--warmup") {
            if (!value(o.warmup, 0)) return Fail("--warmup needs a frame count");
        } else if (a == "--sample") {
            if (!value(o.sample, 1)) return Fail("--sample needs a frame count");
        } else if (a == "--seed") {
            // Read through the signed n because Number works on long long; the lower bound of 0
            // makes the cast below keep the value.
            if (!value(n, 0)) return Fail("--seed needs a number");
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--size") {
            if (i + 1 >= args.size()) return Fail("--size needs WIDTHxHEIGHT");
            const std::string& v = args[++i];
            auto x = v.find('x');
            long long w = 0, h = 0;
            // For "1280x720" the x is at 4, so the parts are characters 0 to 3 and those from 5
            // on. "1280x720x2" fails because its second part is not wholly a number. The range is
            // checked before the values are narrowed to int.
            if (x == std::string::npos || !Number(v.substr(0, x), w) ||
                !Number(v.substr(x + 1), h) || w < 64 || h < 64 || w > 6144 || h > 6144)
                return Fail("--size: \"" + v + "\" is not WIDTHxHEIGHT between 64 and 6144");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--assets") {
            if (i + 1 >= args.size()) return Fail("--assets needs a folder");
            o.assets = args[++i];
        } else if (a == "--max-drift-mb") {
            if (i + 1 >= args.size()) return Fail("--max-drift-mb needs a number");
            char* end = nullptr;
            o.maxDriftMb = std::strtod(args[++i].c_str(), &end);
            if (!end || *end != '\0' || o.maxDriftMb < 0)
                return Fail("--max-drift-mb needs a number");
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return Fail("unknown option \"" + a + "\"");
        }
    }
    // Leaves at least one frame after the warm-up for the drift to be measured over.
    if (o.warmup >= o.frames) return Fail("--warmup must be smaller than --frames");

    try {
        // Declared before the game so that it is destroyed after it: the session's data folder
        // outlives the session.
        pb::ScratchFolder data("parbounce-soak-");
        pb::EngineOptions e;
        e.headless = true;
        e.width = o.width;
        e.height = o.height;
        e.seed = o.seed;
        e.dataDir = data.str();
        e.assetsDir = o.assets;
        pb::GameSession game(e, /*autoplay=*/true);
        // The log belongs to the engine, so this can only be set once the session has been
        // constructed.
        game.engine().log().SetStderr(o.verbose);

        std::printf("%10s %10s %10s %10s %10s\n", "frame", "game min", "RSS MB", "texts",
                    "text MB");
        // -1 marks that no warm-up sample has been taken yet, which no real reading can equal.
        double atWarmup = -1, most = 0, last = 0;
        for (long long frame = 1; frame <= o.frames; ++frame) {
            // A false result ends the run early, and the summary is then made from the samples
            // taken so far.
            if (!game.RunFrame()) break;
            // The warm-up and final frames are sampled even when they are not multiples of the
            // interval, as the drift is the difference between them. The defaults give 20 samples,
            // at 3600, 7200 and so on to 72000; a warm-up of 5000 would add one.
            bool sample = frame % o.sample == 0 || frame == o.warmup || frame == o.frames;
            if (!sample) continue;
            last = RssMb();
            if (frame == o.warmup) atWarmup = last;
            // Peaks during the warm-up are left out, so the highest figure covers the same stretch
            // as the drift.
            if (frame >= o.warmup) most = std::max(most, last);
            const pb::TextRenderer& text = game.engine().textRenderer();
            std::printf("%10lld %10.1f %10.1f %10zu %10.1f\n", frame,
                        static_cast<double>(frame) * e.fixedFrameSeconds / 60.0, last,
                        text.cacheSize(), static_cast<double>(text.cacheBytes()) / (1 << 20));
            // Shows each sample at once, even when stdout is a pipe or a file and would be
            // buffered in blocks.
            std::fflush(stdout);
        }
        // If the run stopped before the warm-up frame there is no baseline, so the last reading
        // stands in and the drift comes out as 0.
        if (atWarmup < 0) atWarmup = last;
        double drift = last - atWarmup;
        std::printf(
            "RSS after the warm-up %.1f MB, at the end %.1f MB, highest %.1f MB: drift %+.1f MB\n",
            atWarmup, last, most, drift);
        // The drift is signed, so memory that shrank never trips the limit, and a drift equal to
        // it still passes. With a limit of 5, growth from 200 MB to 206 MB fails.
        if (o.maxDriftMb >= 0 && drift > o.maxDriftMb) {
            std::fprintf(stderr, "parbounce-soak: drift %.1f MB exceeds %.1f MB\n", drift,
                         o.maxDriftMb);
            return 1;
        }
        return 0;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "parbounce-soak: %s\n", ex.what());
        return 1;
    }
}
