// parbounce-bench: measures the whole game headless, as a launch builds it: start-up time
// (engine, scene and object graph, initialise hooks), the cost of a frame of steady play with
// the software renderer and without rendering, the cost of a physics step, and the heap
// allocations of every steady frame (global operator new is counted in this tool).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MallocCounter.h"
#include "Samples.h"
#include "app/GameSession.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"

namespace {

using pb::bench::Samples;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "Usage: parbounce-bench [options]\n"
    "Runs the game headless and prints start-up time, frame and physics step costs and the\n"
    "heap allocations of steady frames.\n"
    "\n"
    "Options:\n"
    "  --assets DIR     the assets folder (default: the one the game was built with)\n"
    "  --runs N         start-ups to time (default 5)\n"
    "  --warmup N       frames run before measuring (default 120)\n"
    "  --frames N       frames measured per mode (default 600)\n"
    "  --seed N         seed of the random generator (default 1)\n"
    "  --size WxH       screen size in pixels (default 1280x720)\n"
    "  --where N        print the call stacks of the first N allocations of steady frames\n"
    "  --idle           measure frames without the built-in player (nobody shoots)\n"
    "  --verbose        keep the game's log on stderr\n"
    "  --help           print this text\n";

struct Options {
    std::string assets;
    int runs = 5;
    int warmup = 120;
    int frames = 600;
    unsigned long long seed = 1;
    int width = 1280;
    int height = 720;
    int where = 0;
    bool idle = false;
    bool verbose = false;
};

bool ParseCount(std::string_view text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

/// Parsed options, or nullopt after printing the problem (or the usage for --help).
std::optional<Options> ParseOptions(int argc, char** argv, int& status) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto fail = [&](const std::string& message) {
            std::fprintf(stderr, "parbounce-bench: %s (see --help)\n", message.c_str());
            status = 2;
            return std::nullopt;
        };
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            status = 0;
            return std::nullopt;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--idle") {
            o.idle = true;
        } else if (arg == "--assets") {
            auto v = value();
            if (!v) return fail("--assets needs a folder");
            o.assets = *v;
        } else if (arg == "--runs" || arg == "--warmup" || arg == "--frames" || arg == "--where") {
            auto v = value();
            int n = 0;
            if (!v || !ParseCount(*v, n)) return fail(std::string(arg) + " needs a count");
            if (arg == "--runs") o.runs = n;
            if (arg == "--warmup") o.warmup = n;
            if (arg == "--frames") o.frames = n;
            if (arg == "--where") o.where = n;
        } else if (arg == "--seed") {
            auto v = value();
            int n = 0;
            if (!v || !ParseCount(*v, n)) return fail("--seed needs a number");
            o.seed = static_cast<unsigned long long>(n);
        } else if (arg == "--size") {
            auto v = value();
            size_t x = v ? v->find('x') : std::string_view::npos;
            if (x == std::string_view::npos || !ParseCount(v->substr(0, x), o.width) ||
                !ParseCount(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16)
                return fail("--size needs WxH, at least 16x16");
        } else {
            return fail("unknown option \"" + std::string(arg) + "\"");
        }
    }
    if (o.runs < 1 || o.frames < 1) {
        std::fprintf(stderr, "parbounce-bench: --runs and --frames need at least 1\n");
        status = 2;
        return std::nullopt;
    }
    return o;
}

/// A data folder of its own for every session, so each start is a first launch.
class ScratchFolder {
  public:
    explicit ScratchFolder(int index) {
        path_ = std::filesystem::temp_directory_path() /
                ("parbounce-bench-" + std::to_string(getpid()) + "-" + std::to_string(index));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

pb::EngineOptions EngineOptionsFor(const Options& o, const ScratchFolder& data, bool noRender) {
    pb::EngineOptions e;
    e.headless = true;
    e.width = o.width;
    e.height = o.height;
    e.dataDir = data.str();
    e.assetsDir = o.assets;
    e.seed = o.seed;
    e.noRender = noRender;
    return e;
}

double MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct StartupStats {
    Samples engine, scene, initialize, total, allocations;
};

StartupStats MeasureStartup(const Options& o, int& sessionIndex) {
    StartupStats s;
    for (int run = 0; run < o.runs; ++run) {
        ScratchFolder data(sessionIndex++);
        long long before = pb::alloc::Count();
        Clock::time_point start = Clock::now();
        pb::GameSession session(EngineOptionsFor(o, data, false));
        double total = MicrosecondsSince(start) / 1000.0;
        s.allocations.Add(static_cast<double>(pb::alloc::Count() - before));
        if (!o.verbose) session.engine().log().SetStderr(false);
        const auto& t = session.startupTimes();
        s.engine.Add(t.engine);
        s.scene.Add(t.scene);
        s.initialize.Add(t.initialize);
        s.total.Add(total);
    }
    return s;
}

constexpr size_t kAllocatingFramesShown = 8;

struct FrameStats {
    Samples micros;
    Samples allocations;
    std::vector<long long> allocatingFrames;  // the first few, numbered as the trace does
    Samples physicsStepMicros;
    Samples flyingStepMicros;
};

FrameStats MeasureFrames(const Options& o, bool noRender, int& sessionIndex) {
    FrameStats s;
    ScratchFolder data(sessionIndex++);
    // Steady play is the built-in player shooting hole after hole (solved before the clock
    // starts), unless the idle game is asked for.
    pb::GameSession session(EngineOptionsFor(o, data, noRender), !o.idle);
    if (!o.verbose) session.engine().log().SetStderr(false);
    for (int i = 0; i < o.warmup; ++i) session.RunFrame();

    s.micros.Reserve(o.frames);
    s.allocations.Reserve(o.frames);
    s.allocatingFrames.reserve(kAllocatingFramesShown);
    if (o.where > 0) pb::alloc::RecordStacks(o.where);
    for (int i = 0; i < o.frames; ++i) {
        long long before = pb::alloc::Count();
        Clock::time_point start = Clock::now();
        session.RunFrame();
        s.micros.Add(MicrosecondsSince(start));
        long long allocated = pb::alloc::Count() - before;
        s.allocations.Add(static_cast<double>(allocated));
        if (allocated > 0 && s.allocatingFrames.size() < kAllocatingFramesShown)
            s.allocatingFrames.push_back(o.warmup + i + 1);
    }
    if (o.where > 0) {
        std::fprintf(stderr, "--- allocations of steady frames (%s) ---\n",
                     noRender ? "no render" : "software render");
        pb::alloc::PrintStacks();
    }

    // The physics world as steady play left it, stepped on its own: once with the ball
    // waiting, once while a shot flies (the built-in player's next shot).
    auto* physics = session.scene().FindService<pb::PhysicsWorld>();
    if (!physics) return s;
    pb::Ball& ball = session.root().bindings().ball.Get();
    auto flying = [&] { return ball.State() && ball.CurrentState() == pb::BallStates::Punched; };
    for (int i = 0; i < 60 * 20 && flying(); ++i) session.RunFrame();
    s.physicsStepMicros.Reserve(o.frames);
    for (int i = 0; i < o.frames; ++i) {
        Clock::time_point start = Clock::now();
        physics->Step();
        s.physicsStepMicros.Add(MicrosecondsSince(start));
    }
    if (o.idle) return s;
    for (int i = 0; i < 60 * 20 && !flying(); ++i) session.RunFrame();
    for (int i = 0; i < o.frames && flying(); ++i) {
        Clock::time_point start = Clock::now();
        physics->Step();
        s.flyingStepMicros.Add(MicrosecondsSince(start));
    }
    return s;
}

void PrintStartupRow(const char* name, const Samples& s) {
    std::printf("  %-26s %9.2f %9.2f %9.2f\n", name, s.Min(), s.Median(), s.Max());
}

void PrintFrameRow(const char* name, const Samples& micros, const Samples* allocations) {
    std::printf("  %-26s %9.1f %9.1f %9.1f %9.1f", name, micros.Mean(), micros.Median(),
                micros.Percentile(0.95), micros.Max());
    if (allocations)
        std::printf("  %7.0f %7d %7.0f", allocations->Sum(), allocations->CountAbove(0),
                    allocations->Max());
    std::printf("\n");
}

void PrintAllocatingFrames(const char* mode, const FrameStats& s) {
    if (s.allocatingFrames.empty()) return;
    std::printf("  allocating frames (%s), first ones:", mode);
    for (long long f : s.allocatingFrames) std::printf(" %lld", f);
    std::printf("\n");
}

int Run(const Options& o) {
    int sessionIndex = 0;
    StartupStats startup = MeasureStartup(o, sessionIndex);
    FrameStats rendered = MeasureFrames(o, false, sessionIndex);
    FrameStats bare = MeasureFrames(o, true, sessionIndex);

#ifdef NDEBUG
    const char* build = "optimised build";
#else
    const char* build = "debug build (assertions on)";
#endif
    std::printf("parbounce-bench: %dx%d, seed %llu, %s\n", o.width, o.height, o.seed, build);
    std::printf("\nstart-up, %d runs (ms)\n", o.runs);
    std::printf("  %-26s %9s %9s %9s\n", "", "min", "median", "max");
    PrintStartupRow("engine and devices", startup.engine);
    PrintStartupRow("scene and object graph", startup.scene);
    PrintStartupRow("initialise hooks", startup.initialize);
    PrintStartupRow("total", startup.total);
    std::printf("  %-26s %9.0f %9.0f %9.0f\n", "heap allocations", startup.allocations.Min(),
                startup.allocations.Median(), startup.allocations.Max());

    std::printf("\nsteady play%s, %d frames after %d warm-up frames (us; allocations)\n",
                o.idle ? " (idle)" : " (the built-in player shooting)", o.frames, o.warmup);
    std::printf("  %-26s %9s %9s %9s %9s  %7s %7s %7s\n", "", "mean", "median", "p95", "max",
                "allocs", "frames", "max");
    PrintFrameRow("frame, software render", rendered.micros, &rendered.allocations);
    PrintFrameRow("frame, no render", bare.micros, &bare.allocations);
    if (!bare.physicsStepMicros.Empty())
        PrintFrameRow("physics step, ball waiting", bare.physicsStepMicros, nullptr);
    else
        std::printf("  %-26s (the scene has no physics world)\n", "physics step");
    if (!bare.flyingStepMicros.Empty())
        PrintFrameRow("physics step, ball flying", bare.flyingStepMicros, nullptr);
    PrintAllocatingFrames("software render", rendered);
    PrintAllocatingFrames("no render", bare);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    std::optional<Options> options = ParseOptions(argc, argv, status);
    if (!options) return status;
    try {
        return Run(*options);
    } catch (const pb::ContentError& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] parbounce-bench: %s\n", e.what());
        return 1;
    }
}
