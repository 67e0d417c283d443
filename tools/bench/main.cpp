// parbounce-bench: measures the whole game as a launch builds it and prints one table: the
// whole process from start to first present against a bare SDL program (parbounce-floor,
// built with it), start-up inside the process with its allocator calls, per-frame cost
// (p50/p99/max) of steady play on the software renderer, without rendering and, when a
// display exists, on the GPU in a window, the allocator calls of those frames with the
// function that made each allocating frame allocate, and physics steps with the ball waiting
// and really flying. --json writes the same figures as JSON.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CallSite.h"
#include "IdleCpu.h"
#include "MallocCounter.h"
#include "ProcessTimer.h"
#include "Samples.h"
#include "app/GameSession.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"

namespace {

using pb::bench::Samples;
using Clock = std::chrono::steady_clock;

// The defaults named in this text are written out by hand and have to follow the initialisers in
// Options.
constexpr const char* kUsage =
    "Usage: parbounce-bench [options]\n"
    "Runs the game and prints start-up against a bare SDL program, frame costs (p50/p99/max)\n"
    "on the software renderer, without rendering and on the GPU (in a window, when a display\n"
    "exists), the allocator calls of steady frames with their call sites, and physics steps.\n"
    "\n"
    "Options:\n"
    "  --assets DIR     the assets folder (default: the one the game was built with)\n"
    "  --runs N         start-ups to time, of the process and inside it (default 5)\n"
    "  --warmup N       frames run before measuring (default 120)\n"
    "  --frames N       frames measured per mode (default 600)\n"
    "  --seed N         seed of the random generator (default 1)\n"
    "  --size WxH       screen size in pixels (default 1280x720)\n"
    "  --where N        also print the call stacks of the first N allocations of steady frames\n"
    "  --idle           measure frames without the built-in player (nobody shoots)\n"
    "  --idle-seconds N seconds of each idle CPU row, 0: none (default 5)\n"
    "  --json FILE      also write the figures as JSON to FILE (- for stdout, then no table)\n"
    "  --verbose        keep the game's log on stderr\n"
    "  --help           print this text\n";

// An empty json means no JSON output and "-" means stdout. A where of 0 lets MeasureFrames name
// call sites frame by frame; above 0 it prints raw stacks instead.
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
    int idleSeconds = 5;
    bool verbose = false;
    std::string json;
};

// Accepts digits alone, without sign or spaces. The limit of nine digits keeps the largest value,
// 999999999, inside a 32-bit int, so the loop needs no overflow check. On failure out keeps its
// old value.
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
        // Takes the next argument and moves i past it, so that the loop does not read the value as
        // an option. At the end of the arguments it gives nullopt, which the callers test before
        // using the value.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        // Returns nullopt so that a branch can print, set exit status 2 and leave the parser in
        // one statement. Parsing therefore stops at the first problem.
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
        } else if (arg == "--assets" || arg == "--json") {
            auto v = value();
            if (!v || v->empty()) return fail(std::string(arg) + " needs a path");
            (arg == "--assets" ? o.assets : o.json) = *v;
        } else if (arg == "--idle-seconds") {
            auto v = value();
            if (!v || !ParseCount(*v, o.idleSeconds)) return fail("--idle-seconds needs a count");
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
            // For "1280x720" the x is at 4, giving "1280" and "720". A missing value becomes npos,
            // which ends the condition below before v is dereferenced. In "1280x720x2" the second
            // part holds another x, so ParseCount refuses it.
            size_t x = v ? v->find('x') : std::string_view::npos;
            if (x == std::string_view::npos || !ParseCount(v->substr(0, x), o.width) ||
                !ParseCount(v->substr(x + 1), o.height) || o.width < 16 || o.height < 16)
                return fail("--size needs WxH, at least 16x16");
        } else {
            return fail("unknown option \"" + std::string(arg) + "\"");
        }
    }
    // Without a run the medians would be 0 and the ratios in the table would divide by 0. A
    // warm-up of 0 frames is accepted.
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
    // The process id keeps two benchmarks running at once apart, and the index keeps the sessions
    // of one benchmark apart. A folder left by an earlier process with the same id is emptied
    // first, as old saves would make the start no longer a first launch.
    explicit ScratchFolder(int index) {
        path_ = std::filesystem::temp_directory_path() /
                ("parbounce-bench-" + std::to_string(getpid()) + "-" + std::to_string(index));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Uses the overload that reports errors through ec, since a destructor must not throw while an
    // exception is passing through.
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two owners of one path would remove the folder twice, the first time under a session still
    // using it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// Takes just the path text from data, so the caller has to keep the ScratchFolder alive for as
// long as the session runs. noRender and headless are separate: the software mode is headless and
// still renders.
pb::EngineOptions EngineOptionsFor(const Options& o, const ScratchFolder& data, bool noRender,
                                   bool headless = true) {
    pb::EngineOptions e;
    e.headless = headless;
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

// ---------------------------------------------------------------------------------------
// Whole process: the game and the floor, started alternately so both see the same machine.

struct ProcessStats {
    // In milliseconds. A run adds to all four or, when either program fails, to none, so game and
    // floor hold the same number of samples.
    Samples gameFirstPresent, gameExit, floorFirstPresent, floorExit;
    /// In a window (when a display exists): start to first present of both.
    Samples windowGameFirstPresent, windowFloorFirstPresent;
    // Empty when the window runs all succeeded; the reports show window figures only then.
    std::string windowNote;
    // Set by a failed headless run, and shown by both reports in place of every process figure.
    std::string failure;
};

// Times o.runs headless pairs, then as many window pairs when there is a display. A headless
// failure gives up the whole measurement, window part included, while a window failure only leaves
// a note and keeps the headless samples.
ProcessStats MeasureProcesses(const Options& o, int& sessionIndex) {
    ProcessStats s;
    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    for (int run = 0; run < o.runs; ++run) {
        // The folder lives for one pass of the loop. TimeProcess waits for the game to exit, so
        // the removal comes after the game has finished with it.
        ScratchFolder data(sessionIndex++);
        std::vector<std::string> game = {
            PARBOUNCE_GAME_EXE, "--headless", "--frames",   "1",
            "--size",           size,         "--data-dir", data.str()};
        if (!o.assets.empty()) game.insert(game.end(), {"--assets", o.assets});
        // Both programs are timed up to the same marker on stderr. If one of them changed that
        // text, TimeProcess would report it as not ok and there would be no process figures.
        pb::bench::ProcessTiming g = pb::bench::TimeProcess(game, {}, "first frame presented");
        pb::bench::ProcessTiming f = pb::bench::TimeProcess(
            {PARBOUNCE_FLOOR_EXE, "--headless", "--size", size}, {}, "first frame presented");
        if (!g.ok || !f.ok) {
            s.failure = g.ok ? f.failure : g.failure;
            return s;
        }
        s.gameFirstPresent.Add(g.toMarkerMs);
        s.gameExit.Add(g.toExitMs);
        s.floorFirstPresent.Add(f.toMarkerMs);
        s.floorExit.Add(f.toExitMs);
    }
    if (!HasDisplay()) {
        s.windowNote = "skipped: no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return s;
    }
    for (int run = 0; run < o.runs; ++run) {
        ScratchFolder data(sessionIndex++);
        std::vector<std::string> game = {PARBOUNCE_GAME_EXE, "--frames", "1", "--size", size,
                                         "--data-dir",       data.str()};
        if (!o.assets.empty()) game.insert(game.end(), {"--assets", o.assets});
        pb::bench::ProcessTiming g = pb::bench::TimeProcess(game, {}, "first frame presented");
        pb::bench::ProcessTiming f = pb::bench::TimeProcess({PARBOUNCE_FLOOR_EXE, "--size", size},
                                                            {}, "first frame presented");
        if (!g.ok || !f.ok) {
            // Samples of earlier window runs stay in the lists, but with the note set the reports
            // leave them out.
            s.windowNote = "not measured: " + (g.ok ? f.failure : g.failure);
            break;
        }
        s.windowGameFirstPresent.Add(g.toMarkerMs);
        s.windowFloorFirstPresent.Add(f.toMarkerMs);
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Start-up inside the process.

struct StartupStats {
    // Times in milliseconds, and allocations as a number of calls. The first three come from the
    // session's own clock; total is taken around its constructor and so also covers whatever lies
    // between those phases.
    Samples engine, scene, initialize, total, allocations;
};

// Builds a complete session o.runs times and times the constructor alone; no frame is run. Each
// pass has a new data folder, and because the session is declared after it, the session is
// destroyed first.
StartupStats MeasureStartup(const Options& o, int& sessionIndex) {
    StartupStats s;
    for (int run = 0; run < o.runs; ++run) {
        ScratchFolder data(sessionIndex++);
        long long before = pb::alloc::Count();
        Clock::time_point start = Clock::now();
        pb::GameSession session(EngineOptionsFor(o, data, false));
        double total = MicrosecondsSince(start) / 1000.0;
        // The counter is read before Add runs, so growth of the sample list is not charged to the
        // start-up.
        s.allocations.Add(static_cast<double>(pb::alloc::Count() - before));
        // The log can be silenced only once the session exists, so messages from the constructor
        // still reach stderr.
        if (!o.verbose) session.engine().log().SetStderr(false);
        const auto& t = session.startupTimes();
        s.engine.Add(t.engine);
        s.scene.Add(t.scene);
        s.initialize.Add(t.initialize);
        s.total.Add(total);
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Frames.

/// Stacks kept per measured frame: enough for every allocation of an unchanged frame.
constexpr int kStacksPerFrame = 256;
/// Slowest frames listed per row.
constexpr size_t kSlowestShown = 8;

// One measured frame that allocated. Without --where, calls leaves out those made in the graphics
// driver; with --where it is the full number and site stays empty.
struct AllocatingFrame {
    // With 120 warm-up frames the first measured frame is number 121.
    long long frame = 0;  // numbered as the trace numbers them
    long long calls = 0;
    std::string site;  // the function that made the frame's first allocation
    // The functions that made its later allocations (of the stacks kept), with their calls:
    // a frame's first site must not hide another.
    std::map<std::string, long long> others;
};

// The samples of micros and allocations are in step: index i of both belongs to the same frame.
// When measured is false, note says why and the lists are empty. driverAllocations stays empty
// with --where, and the two step lists are filled in the no-render mode alone.
struct FrameStats {
    std::string mode;
    bool measured = false;
    std::string note;  // why not measured
    Samples micros;
    Samples allocations;
    std::vector<AllocatingFrame> allocating;  // frames allocating outside the graphics driver
    Samples driverAllocations;                // per frame, inside the graphics driver
    Samples waitingStepMicros;
    Samples flyingStepMicros;
};

enum class Mode { Software, NoRender, Gpu };

// Measures one mode in a session of its own: warm-up, then o.frames frames with time and
// allocations taken around each, and, without rendering, physics steps by themselves. A GPU mode
// that is not available returns early with a note, before measured is set.
FrameStats MeasureFrames(const Options& o, Mode mode, int& sessionIndex) {
    FrameStats s;
    s.mode = mode == Mode::Software ? "software" : mode == Mode::NoRender ? "no render" : "gpu";
    if (mode == Mode::Gpu && !HasDisplay()) {
        s.note = "skipped: no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return s;
    }
    ScratchFolder data(sessionIndex++);
    // Steady play is the built-in player shooting hole after hole (solved before the clock
    // starts), unless the idle game is asked for.
    std::optional<pb::GameSession> session;
    // Opening the window is what may fail on a machine without a usable display, so in the GPU
    // mode an exception turns into a note. In the headless modes it goes on to main and ends the
    // benchmark.
    try {
        session.emplace(EngineOptionsFor(o, data, mode == Mode::NoRender, mode != Mode::Gpu),
                        !o.idle);
    } catch (const std::exception& e) {
        if (mode != Mode::Gpu) throw;
        s.note = std::string("skipped: no window (") + e.what() + ")";
        return s;
    }
    if (!o.verbose) session->engine().log().SetStderr(false);
    // Without this test a fallback would show the software renderer's figures in the GPU row.
    if (mode == Mode::Gpu && session->engine().render().software()) {
        s.note = "skipped: the window has no GPU renderer (SDL fell back to software)";
        return s;
    }
    for (int i = 0; i < o.warmup; ++i) session->RunFrame();

    s.measured = true;
    // Reserved up front because micros.Add below runs before the allocation counter is read again:
    // if the list grew there, its allocation would be counted as the frame's.
    s.micros.Reserve(o.frames);
    s.allocations.Reserve(o.frames);
    s.allocating.reserve(static_cast<size_t>(o.frames));
    pb::alloc::ClearStacks();
    // With --where the recording is armed once for the whole measured stretch, so the N stacks may
    // come from several frames. They must not be cleared between frames, as the other branch does.
    if (o.where > 0) {
        pb::alloc::RecordStacks(o.where);
    }
    for (int i = 0; i < o.frames; ++i) {
        // Without --where: the stacks of the frame's first allocations, to tell the graphics
        // driver's apart and name the function that made the first of the others.
        if (o.where == 0) pb::alloc::RecordStacks(kStacksPerFrame);
        // The counter is read outside the clock on both sides, so reading it adds nothing to the
        // frame time.
        long long before = pb::alloc::ThreadCount();
        Clock::time_point start = Clock::now();
        session->RunFrame();
        s.micros.Add(MicrosecondsSince(start));
        long long allocated = pb::alloc::ThreadCount() - before;
        s.allocations.Add(static_cast<double>(allocated));
        if (o.where == 0) {
            // Recording stops here because the code below builds strings and map entries, whose
            // own allocations would otherwise be added to the stacks being examined.
            pb::alloc::RecordStacks(0);
            long long driver = 0;
            int own = -1;
            // Counts the kept stacks inside the driver and remembers the first one outside it. For
            // driver, driver, game, driver this gives driver 3 and own 2.
            for (int k = 0; k < pb::alloc::StacksKept(); ++k) {
                if (pb::alloc::StackInGraphicsDriver(k))
                    ++driver;
                else if (own < 0)
                    own = k;
            }
            s.driverAllocations.Add(static_cast<double>(driver));
            // Calls beyond the kept stacks cannot be assigned to the driver and count as outside
            // it: 300 calls with 256 stacks kept, 40 of them in the driver, give 260. If the kept
            // stacks are all in the driver but there were more calls, own is still -1 and the site
            // becomes "?".
            if (allocated > driver) {
                void* const* frames = nullptr;
                int depth = own >= 0 ? pb::alloc::StackFrames(own, &frames) : 0;
                AllocatingFrame a{o.warmup + i + 1,
                                  allocated - driver,
                                  depth > 0 ? pb::bench::FirstOwnFunction(frames, depth) : "?",
                                  {}};
                // Goes on from the stack after the first one outside the driver. Sites equal to
                // the first are left out: with stacks in A, A, B, B the frame has site A and
                // others B with 2. When own is -1 the loop does not run.
                for (int k = own + 1; own >= 0 && k < pb::alloc::StacksKept(); ++k) {
                    if (pb::alloc::StackInGraphicsDriver(k)) continue;
                    depth = pb::alloc::StackFrames(k, &frames);
                    std::string site = depth > 0 ? pb::bench::FirstOwnFunction(frames, depth) : "?";
                    if (site != a.site) ++a.others[site];
                }
                s.allocating.push_back(std::move(a));
            }
            // The next frame has to start with no stacks, or this frame's would be counted again
            // as its own.
            pb::alloc::ClearStacks();
        } else if (allocated > 0) {
            // The stacks belong to the whole stretch here, not to a frame, so no site can be
            // named; PrintTable shows "(see --where)" for the empty text.
            s.allocating.push_back({o.warmup + i + 1, allocated, {}, {}});
        }
    }
    if (o.where > 0) {
        std::fprintf(stderr, "--- allocations of steady frames (%s) ---\n", s.mode.c_str());
        pb::alloc::PrintStacks();
    }
    // Physics is measured in one mode only, so the other two end here with both step lists empty.
    if (mode != Mode::NoRender) return s;

    // The physics world as steady play left it, stepped on its own: once with the ball
    // resting, once while a shot really flies (the built-in player's next shot).
    auto* physics = session->scene().FindService<pb::PhysicsWorld>();
    // The frame figures are already complete, so a scene without a physics world still gives a
    // measured row.
    if (!physics) return s;
    pb::Ball& ball = session->root().bindings().ball.Get();
    pb::Rigidbody2D& body = ball.RigidBall();
    // Length of the velocity: (3, 4) gives 5.
    auto speed = [&] {
        pb::Vec2 v = body.velocity();
        return std::sqrt(v.x * v.x + v.y * v.y);
    };
    auto flying = [&] { return ball.State() && ball.CurrentState() == pb::BallStates::Punched; };
    // Lets a shot under way come to an end before the resting steps are timed. The limit of 1200
    // frames, 20 seconds at 60 a second, keeps a ball that does not settle from holding up the
    // benchmark.
    for (int i = 0; i < 60 * 20 && (flying() || speed() > 0.01f); ++i) session->RunFrame();
    s.waitingStepMicros.Reserve(o.frames);
    for (int i = 0; i < o.frames; ++i) {
        Clock::time_point start = Clock::now();
        // The step is called directly, without the rest of the frame, so the built-in player gets
        // no turn to shoot while the resting steps are timed.
        physics->Step();
        s.waitingStepMicros.Add(MicrosecondsSince(start));
    }
    // With --idle nobody shoots, and the waits below would run to their limits without a flight to
    // time.
    if (o.idle) return s;
    // Several shots if need be: only steps of a ball that moves count.
    for (int shot = 0; shot < 20 && s.flyingStepMicros.Count() < o.frames; ++shot) {
        // Runs whole frames until the player has shot and the ball moves faster than 1, or 1200
        // frames have passed. If it timed out with a slow ball, the step loop below adds nothing
        // and the next pass tries again.
        for (int i = 0; i < 60 * 20 && !(flying() && speed() > 1); ++i) session->RunFrame();
        // Stops when enough steps are collected or the ball has slowed down. One flight may be
        // shorter than o.frames steps, hence the outer loop; after 20 shots the list is left with
        // what it has.
        while (s.flyingStepMicros.Count() < o.frames && speed() > 1) {
            Clock::time_point start = Clock::now();
            physics->Step();
            s.flyingStepMicros.Add(MicrosecondsSince(start));
        }
        // Whole frames let the game end this shot by its own rules. Otherwise the next pass could
        // find the ball still flying and take the same flight for a new one.
        for (int i = 0; i < 60 * 20 && flying(); ++i) session->RunFrame();
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Report.

struct Report {
    // A reference, so the Options must outlive the report; in Run they belong to the caller. Run
    // fills this struct by position, so the order of the members matters there.
    const Options& o;
    ProcessStats process;
    StartupStats startup;
    // One entry per mode in the order software, no render, gpu, including those skipped.
    std::vector<FrameStats> frames;
    std::vector<pb::bench::IdleCpuRow> idle;
};

/// The slowest measured frames, numbered as the trace numbers them, with their milliseconds.
std::vector<std::pair<int, double>> SlowestFrames(const FrameStats& f, const Options& o) {
    // Sorts positions instead of times, because the position gives the frame number. Times of 900,
    // 2500 and 1100 microseconds after 120 warm-up frames give 122 (2.5), 123 (1.1) and 121 (0.9).
    std::vector<int> order(static_cast<size_t>(f.micros.Count()));
    for (int i = 0; i < f.micros.Count(); ++i) order[size_t(i)] = i;
    // A run of fewer than kSlowestShown frames lists them all; partial_sort must not be given a
    // middle beyond the end.
    const size_t shown = std::min<size_t>(kSlowestShown, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                      order.end(), [&](int a, int b) { return f.micros.At(a) > f.micros.At(b); });
    std::vector<std::pair<int, double>> out;
    for (size_t k = 0; k < shown; ++k)
        out.emplace_back(o.warmup + order[k] + 1, f.micros.At(order[k]) / 1000);
    return out;
}

// Prints what was measured, section by section, with the reason in place of the figures where
// something was not. Frame and step samples are in microseconds and divided by 1000 here; process
// and start-up samples are already in milliseconds.
void PrintTable(const Report& r) {
    const Options& o = r.o;
#ifdef NDEBUG
    const char* build = "optimised build";
#else
    const char* build = "debug build (assertions on)";
#endif
    std::printf("parbounce-bench: %dx%d, seed %llu, %s, %s\n", o.width, o.height, o.seed, build,
                HasDisplay() ? "display present" : "no display");

    std::printf("\nwhole process, headless, %d runs each (ms, median)\n", o.runs);
    if (!r.process.failure.empty()) {
        std::printf("  not measured: %s\n", r.process.failure.c_str());
    } else {
        const auto& p = r.process;
        std::printf("  %-32s %9s %9s %9s\n", "", "game", "floor", "ratio");
        std::printf("  %-32s %9.1f %9.1f %8.2fx\n", "start to first present",
                    p.gameFirstPresent.Median(), p.floorFirstPresent.Median(),
                    p.gameFirstPresent.Median() / p.floorFirstPresent.Median());
        std::printf("  %-32s %9.1f %9.1f %8.2fx\n", "start to exit (--frames 1)",
                    p.gameExit.Median(), p.floorExit.Median(),
                    p.gameExit.Median() / p.floorExit.Median());
        // If the window runs were skipped or broke off, the note takes the place of the three
        // figures.
        if (p.windowNote.empty() && p.windowGameFirstPresent.Count() > 0)
            std::printf("  %-32s %9.1f %9.1f %8.2fx\n", "start to first present, window",
                        p.windowGameFirstPresent.Median(), p.windowFloorFirstPresent.Median(),
                        p.windowGameFirstPresent.Median() / p.windowFloorFirstPresent.Median());
        else
            std::printf("  %-32s %s\n", "start to first present, window", p.windowNote.c_str());
    }

    std::printf("\nstart-up inside the process, %d runs (ms; allocator calls)\n", o.runs);
    std::printf("  %-32s %9s %9s %9s\n", "", "min", "median", "max");
    // The format is used for all three columns and must take one double. Its width of 9 matches
    // the heading above, and call counts, also stored as doubles, use it without decimals.
    auto row = [](const char* name, const Samples& s, const char* format) {
        std::printf("  %-32s ", name);
        std::printf(format, s.Min());
        std::printf(" ");
        std::printf(format, s.Median());
        std::printf(" ");
        std::printf(format, s.Max());
        std::printf("\n");
    };
    row("engine and devices", r.startup.engine, "%9.2f");
    row("scene and object graph", r.startup.scene, "%9.2f");
    row("initialise hooks", r.startup.initialize, "%9.2f");
    row("total", r.startup.total, "%9.2f");
    row("allocator calls", r.startup.allocations, "%9.0f");

    std::printf("\nsteady play%s, %d frames after %d warm-up frames (ms; allocator calls)\n",
                o.idle ? " (idle)" : " (the built-in player shooting)", o.frames, o.warmup);
    std::printf("  %-32s %8s %8s %8s  %8s %8s %8s\n", "", "p50", "p99", "max", "allocs", "frames",
                "max");
    for (const FrameStats& f : r.frames) {
        std::string name = "frame, " + f.mode;
        if (!f.measured) {
            std::printf("  %-32s %s\n", name.c_str(), f.note.c_str());
            continue;
        }
        // The last three columns are the calls of all frames together, the number of frames with
        // at least one call, and the most in one frame: frames with 0, 4 and 1 calls give 5, 2 and
        // 4.
        std::printf("  %-32s %8.2f %8.2f %8.2f  %8.0f %8d %8.0f\n", name.c_str(),
                    f.micros.Median() / 1000, f.micros.Percentile(0.99) / 1000,
                    f.micros.Max() / 1000, f.allocations.Sum(), f.allocations.CountAbove(0),
                    f.allocations.Max());
        if (f.driverAllocations.Sum() > 0)
            std::printf("  %-32s %37.0f %8d %8.0f\n", "  of which in the graphics driver",
                        f.driverAllocations.Sum(), f.driverAllocations.CountAbove(0),
                        f.driverAllocations.Max());
    }
    for (const FrameStats& f : r.frames) {
        if (!f.measured || f.micros.Empty()) continue;
        std::printf("  slowest frames (%s):", f.mode.c_str());
        for (const auto& [frame, ms] : SlowestFrames(f, o)) std::printf(" %d (%.1f)", frame, ms);
        std::printf("\n");
    }
    for (const FrameStats& f : r.frames) {
        // Prints nothing for an empty list, so modes without physics samples leave no line.
        auto step = [&](const char* name, const Samples& s) {
            if (s.Empty()) return;
            std::printf("  %-32s %8.4f %8.4f %8.4f\n", name, s.Median() / 1000,
                        s.Percentile(0.99) / 1000, s.Max() / 1000);
        };
        step("physics step, ball resting", f.waitingStepMicros);
        step("physics step, ball flying", f.flyingStepMicros);
    }
    for (const FrameStats& f : r.frames) {
        if (f.allocating.empty()) continue;
        // Grouped by call site: these are the state changes (and anything else) that allocate.
        std::map<std::string, std::pair<int, long long>> bySite;
        // Puts a frame under the site of its first allocation with all of its counted calls, even
        // those made elsewhere. The frame column therefore adds up to the number of allocating
        // frames.
        for (const AllocatingFrame& a : f.allocating) {
            auto& entry = bySite[a.site.empty() ? "(see --where)" : a.site];
            ++entry.first;
            entry.second += a.calls;
        }
        std::printf("\n  frames allocating outside the graphics driver (%s): %zu; first ones:",
                    f.mode.c_str(), f.allocating.size());
        for (size_t i = 0; i < f.allocating.size() && i < 8; ++i)
            std::printf(" %lld", f.allocating[i].frame);
        std::printf("\n  %-56s %7s %7s\n", "  first allocation of the frame made in", "frames",
                    "calls");
        for (const auto& [site, counts] : bySite)
            std::printf("    %-54s %7d %7lld\n", site.c_str(), counts.first, counts.second);
        // What else those frames allocate in, after their first allocation.
        std::map<std::string, std::pair<int, long long>> later;
        // Here a frame is counted once for each further site it allocated in, so the frame column
        // can add up to more than the number of frames. These calls are already part of the table
        // above and must not be added to it.
        for (const AllocatingFrame& a : f.allocating)
            for (const auto& [site, calls] : a.others) {
                auto& entry = later[site];
                ++entry.first;
                entry.second += calls;
            }
        if (!later.empty())
            std::printf("  %-56s %7s %7s\n", "  later allocations of those frames made in",
                        "frames", "calls");
        for (const auto& [site, counts] : later)
            std::printf("    %-54s %7d %7lld\n", site.c_str(), counts.first, counts.second);
    }
    if (!r.idle.empty()) pb::bench::PrintIdleCpu(r.idle, o.idleSeconds);
}

// Escapes quotes and backslashes and leaves out control characters, so a message with a line break
// stays one valid string. The cast matters where char is signed: bytes of 0x80 and above would be
// negative and get dropped with the control characters.
std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// The scale brings samples to milliseconds: 0.001 for microseconds, so 2500 becomes 2.5000, and 1
// for values printed as they are. An empty list gives zeros with a count of 0, which tells it from
// a measured zero.
std::string JsonSummary(const Samples& s, double scale) {
    char text[160];
    std::snprintf(text, sizeof text, "{\"p50\": %.4f, \"p99\": %.4f, \"max\": %.4f, \"count\": %d}",
                  s.Median() * scale, s.Percentile(0.99) * scale, s.Max() * scale, s.Count());
    return text;
}

// Puts the text together by hand, so the commas need care: the members before "frames" end with
// one, while "frames" does not, and the optional "idle_cpu" brings its own in front.
std::string Json(const Report& r) {
    const Options& o = r.o;
    std::string j = "{\n";
    j += "  \"size\": [" + std::to_string(o.width) + ", " + std::to_string(o.height) + "],\n";
#ifdef NDEBUG
    j += "  \"optimised\": true,\n";
#else
    j += "  \"optimised\": false,\n";
#endif
    j += "  \"display\": " + std::string(HasDisplay() ? "true" : "false") + ",\n";
    j += "  \"process_ms\": ";
    if (!r.process.failure.empty()) {
        j += "{\"error\": " + JsonString(r.process.failure) + "},\n";
    } else {
        const auto& p = r.process;
        j += "{\"game_first_present\": " + JsonSummary(p.gameFirstPresent, 1) +
             ", \"floor_first_present\": " + JsonSummary(p.floorFirstPresent, 1) +
             ", \"game_exit\": " + JsonSummary(p.gameExit, 1) +
             ", \"floor_exit\": " + JsonSummary(p.floorExit, 1);
        // Readers find either the two window summaries or a "window" text with the reason, not
        // both.
        if (p.windowNote.empty() && p.windowGameFirstPresent.Count() > 0)
            j += ", \"window_game_first_present\": " + JsonSummary(p.windowGameFirstPresent, 1) +
                 ", \"window_floor_first_present\": " + JsonSummary(p.windowFloorFirstPresent, 1);
        else
            j += ", \"window\": " + JsonString(p.windowNote);
        j += "},\n";
    }
    j += "  \"startup_ms\": {\"engine\": " + JsonSummary(r.startup.engine, 1) +
         ", \"scene\": " + JsonSummary(r.startup.scene, 1) +
         ", \"initialise\": " + JsonSummary(r.startup.initialize, 1) +
         ", \"total\": " + JsonSummary(r.startup.total, 1) + "},\n";
    j += "  \"startup_allocator_calls\": " + JsonSummary(r.startup.allocations, 1) + ",\n";
    j += "  \"frames\": [";
    for (size_t i = 0; i < r.frames.size(); ++i) {
        const FrameStats& f = r.frames[i];
        j += i ? ",\n    " : "\n    ";
        j += "{\"mode\": " + JsonString(f.mode);
        // A skipped mode keeps its place in the array with its name and reason, so the figures
        // below are absent rather than zero.
        if (!f.measured) {
            j += ", \"skipped\": " + JsonString(f.note) + "}";
            continue;
        }
        j += ", \"frame_ms\": " + JsonSummary(f.micros, 0.001);
        j +=
            ", \"allocator_calls\": " + std::to_string(static_cast<long long>(f.allocations.Sum()));
        j += ", \"slowest_frames\": [";
        bool first = true;
        for (const auto& [frame, ms] : SlowestFrames(f, o)) {
            char item[64];
            std::snprintf(item, sizeof item, "%s[%d, %.2f]", first ? "" : ", ", frame, ms);
            j += item;
            first = false;
        }
        j += "]";
        j += ", \"driver_allocator_calls\": " +
             std::to_string(static_cast<long long>(f.driverAllocations.Sum()));
        // Lists the allocating frames one by one, ungrouped. Only the first site is written; the
        // later sites in others appear in the table alone. With --where the site is an empty
        // string.
        j += ", \"allocating_frames\": [";
        for (size_t a = 0; a < f.allocating.size(); ++a) {
            if (a) j += ", ";
            j += "{\"frame\": " + std::to_string(f.allocating[a].frame) +
                 ", \"calls\": " + std::to_string(f.allocating[a].calls) +
                 ", \"site\": " + JsonString(f.allocating[a].site) + "}";
        }
        j += "]";
        // Left out when no step was timed, as in the rendering modes or, for the flying steps,
        // with --idle.
        if (!f.waitingStepMicros.Empty())
            j += ", \"physics_step_resting_ms\": " + JsonSummary(f.waitingStepMicros, 0.001);
        if (!f.flyingStepMicros.Empty())
            j += ", \"physics_step_flying_ms\": " + JsonSummary(f.flyingStepMicros, 0.001);
        j += "}";
    }
    j += "\n  ]";
    if (!r.idle.empty()) j += ",\n  \"idle_cpu\": " + pb::bench::IdleCpuJson(r.idle);
    j += "\n}\n";
    return j;
}

// Measures everything in sequence and reports at the end. The one sessionIndex is passed on by
// reference, so no two scratch folders share a name; the idle measurement numbers its own folders
// under a different prefix.
int Run(const Options& o) {
    int sessionIndex = 0;
    Report report{o, {}, {}, {}, {}};
    report.process = MeasureProcesses(o, sessionIndex);
    report.startup = MeasureStartup(o, sessionIndex);
    for (Mode mode : {Mode::Software, Mode::NoRender, Mode::Gpu})
        report.frames.push_back(MeasureFrames(o, mode, sessionIndex));
    // The braces fill IdleCpuOptions by position, so a change to the order of its members has to
    // be made here too.
    if (o.idleSeconds > 0)
        report.idle = pb::bench::MeasureIdleCpu(
            {o.assets, o.width, o.height, o.seed, static_cast<double>(o.idleSeconds), o.verbose});
    // With "-" stdout carries the JSON and nothing else from this function, so it can be piped
    // into another program.
    if (o.json != "-") PrintTable(report);
    // The table has been printed by now, so a file that cannot be written costs the JSON but not
    // the results; the exit status is then 1.
    if (!o.json.empty()) {
        std::string text = Json(report);
        if (o.json == "-") {
            std::fputs(text.c_str(), stdout);
        } else if (!(std::ofstream(o.json) << text)) {
            std::fprintf(stderr, "parbounce-bench: cannot write %s\n", o.json.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Exits with 0 after a report or --help, 2 for bad options and 1 when an exception or a failed
// JSON file ended the run. Measurements that were skipped or failed with a note in the report
// still exit with 0.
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
