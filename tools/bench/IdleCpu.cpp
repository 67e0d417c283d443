/*
 * Measures the CPU time used by the game on screens at rest and by the floor program's loop, as
 * rows for a table or JSON. For a game row, a player's data folder is prepared, a scripted session
 * runs in this process until it has settled, and counters are read before and after a timed
 * stretch of frames. The floor runs as a child process instead, so its cost comes from the child's
 * own CPU time. A row that could not be measured carries a note in place of figures, and both
 * outputs check for that first.
 */
#include "IdleCpu.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ProcessTimer.h"
#include "app/GameSession.h"
#include "engine/Engine.h"
#include "engine/time/Time.h"
#include "game/core/PrefsCenter.h"
#include "game/menus/MenuHandler.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameBindings.h"

namespace pb::bench {

namespace {

using Clock = std::chrono::steady_clock;

// User and system time of the whole process, its other threads included. The total covers
// everything since the process started, so callers subtract two readings.
double CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool HasDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

/// A data folder of a returning player (the tutorial passed), removed at the end.
class PlayerFolder {
  public:
    // Seeds the folder through a short-lived headless engine: three sessions, the tutorial passed,
    // 300 coins. Engine and prefs are destroyed when the constructor ends, before the measured
    // session opens the same folder.
    PlayerFolder(const IdleCpuOptions& o, int index) {
        path_ = std::filesystem::temp_directory_path() /
                ("parbounce-bench-idle-" + std::to_string(getpid()) + "-" + std::to_string(index));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        EngineOptions e = Options(o, true);
        Engine engine(e);
        if (!o.verbose) engine.log().SetStderr(false);
        PrefsCenter prefs(engine.store());
        prefs.SetSessions(3);
        prefs.SetIsTutorialPassed(true);
        prefs.SetCoinsCount(300);
    }
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    ~PlayerFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the folder while the other object still uses it.
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    EngineOptions Options(const IdleCpuOptions& o, bool headless) const {
        EngineOptions e;
        e.headless = headless;
        // Scripted frames: the shot of the script flies the same way in a window.
        e.fixedFrameTime = true;
        e.width = o.width;
        e.height = o.height;
        e.dataDir = path_.string();
        e.assetsDir = o.assets;
        e.seed = o.seed;
        return e;
    }
    // The temporary stream is closed at the end of its statement, so the text is on file before
    // the path is handed to the engine.
    std::string Script(const std::string& text) const {
        std::string file = (path_ / "input.txt").string();
        std::ofstream(file) << text;
        return file;
    }

  private:
    std::filesystem::path path_;
};

struct Screen {
    const char* name;
    const char* script;
    MenuStates state;
};

// The shot of the script goes out of bounds; the game-over card comes in at about frame 330
// and the shop opens from it at frame 400. Measuring starts at frame 600, all at rest.
constexpr Screen kScreens[] = {
    {"theme shop", "48 press\n94 release\n400 button MenuEventGameOver.BtnThemeshow\n",
     MenuStates::ThemeShow},
    {"game-over card", "48 press\n94 release\n", MenuStates::GameOver},
};
constexpr long long kSettledFrame = 600;

// Plays the script up to kSettledFrame as fast as frames run, checks the screen reached, and then
// times paced frames for o.seconds. The folder is declared before the session so that it is
// removed after the session is gone.
IdleCpuRow MeasureGame(const IdleCpuOptions& o, const Screen& screen, bool window, int index) {
    IdleCpuRow row;
    row.screen = screen.name;
    row.window = window;
    PlayerFolder folder(o, index);
    EngineOptions e = folder.Options(o, !window);
    e.inputFile = folder.Script(screen.script);
    std::optional<GameSession> session;
    try {
        session.emplace(e);
    } catch (const std::exception& error) {
        // A window may be impossible on this machine, so that failure becomes a note; a headless
        // failure ends the benchmark.
        if (!window) throw;
        row.note = std::string("skipped: no window (") + error.what() + ")";
        return row;
    }
    Engine& engine = session->engine();
    if (!o.verbose) engine.log().SetStderr(false);
    while (engine.time().frameCount() < kSettledFrame) session->RunFrame();
    // Without this check a changed menu or shot would give figures for some other screen under
    // this row's name.
    if (session->root().bindings().menuHandler.Get().State() != screen.state) {
        row.note = "skipped: the script did not reach the screen";
        return row;
    }
    // Headless, frames are paced to 60 Hz as a display paces a window.
    engine.SetPaced(true);
    // One frame runs after pacing is switched on and before the first readings, which keeps the
    // switch out of the measured stretch.
    session->RunFrame();
    const long long drawn = engine.drawnFrames(), skipped = engine.skippedFrames();
    const long long frames = engine.time().frameCount();
    const double cpu = CpuSeconds();
    const Clock::time_point start = Clock::now();
    double wall = 0;
    // The last frame can overrun o.seconds, so the rates divide by the wall time really spent:
    // 0.25 s of CPU over 5.01 s gives 4.99 %. o.seconds must be above 0, or wall stays 0 in those
    // divisions.
    while (wall < o.seconds) {
        session->RunFrame();
        wall = std::chrono::duration<double>(Clock::now() - start).count();
    }
    row.cpuPercent = (CpuSeconds() - cpu) / wall * 100;
    row.framesPerSecond = static_cast<double>(engine.time().frameCount() - frames) / wall;
    row.drawn = engine.drawnFrames() - drawn;
    row.skipped = engine.skippedFrames() - skipped;
    row.measured = true;
    return row;
}

// Runs the floor program twice, with a loop of 0 s and one of o.seconds, and keeps the difference.
// With 120 ms and 80 ms of CPU for the first, 5120 ms and 330 ms for the second, the loop cost 250
// ms in 5000 ms, or 5 %.
IdleCpuRow MeasureFloor(const IdleCpuOptions& o, bool window) {
    IdleCpuRow row;
    row.screen = "floor loop";
    row.window = window;
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    auto run = [&](double seconds) {
        std::vector<std::string> argv = {PARBOUNCE_FLOOR_EXE, "--size", size, "--loop",
                                         std::to_string(seconds)};
        if (!window) argv.emplace_back("--headless");
        return TimeProcess(argv, {}, "first frame presented");
    };
    // Its start and exit, timed on their own, are taken out.
    ProcessTiming once = run(0), looped = run(o.seconds);
    if (!once.ok || !looped.ok) {
        row.note = "skipped: " + (once.ok ? looped.failure : once.failure);
        return row;
    }
    const double loopMs = looped.toExitMs - once.toExitMs;
    row.cpuPercent = (looped.cpuMs - once.cpuMs) / (loopMs > 0 ? loopMs : 1) * 100;
    row.measured = true;
    return row;
}

}  // namespace

// The index grows with each game row, giving every session a folder of its own. Without a display,
// one noted row stands for all the window rows.
std::vector<IdleCpuRow> MeasureIdleCpu(const IdleCpuOptions& o) {
    std::vector<IdleCpuRow> rows;
    int index = 0;
    for (bool window : {false, true}) {
        if (window && !HasDisplay()) {
            IdleCpuRow row;
            row.window = true;
            row.screen = "game at rest";
            row.note = "skipped: no display (DISPLAY and WAYLAND_DISPLAY are unset)";
            rows.push_back(row);
            continue;
        }
        for (const Screen& screen : kScreens)
            rows.push_back(MeasureGame(o, screen, window, index++));
        rows.push_back(MeasureFloor(o, window));
    }
    return rows;
}

void PrintIdleCpu(const std::vector<IdleCpuRow>& rows, double seconds) {
    std::printf(
        "\nidle: the game at rest against the floor's clear-and-present loop, %.0f s each\n"
        "(CPU: user + system time per second of wall time)\n",
        seconds);
    std::printf("  %-32s %8s %8s %8s %8s %8s\n", "", "CPU %", "x floor", "fps", "drawn", "skipped");
    // Floor figures by window flag, 0 for headless and 1 for window. They are collected in a pass
    // of their own because MeasureIdleCpu puts a floor row after the game rows that are divided by
    // it. A base left at 0 prints "-" for the ratio.
    double floor[2] = {0, 0};
    for (const IdleCpuRow& r : rows)
        if (r.measured && r.screen == "floor loop") floor[r.window ? 1 : 0] = r.cpuPercent;
    for (const IdleCpuRow& r : rows) {
        std::string name = r.screen + (r.window ? ", window" : ", headless");
        if (!r.measured) {
            std::printf("  %-32s %s\n", name.c_str(), r.note.c_str());
            continue;
        }
        const double base = floor[r.window ? 1 : 0];
        if (r.screen == "floor loop") {
            std::printf("  %-32s %8.1f\n", name.c_str(), r.cpuPercent);
            continue;
        }
        std::printf("  %-32s %8.1f ", name.c_str(), r.cpuPercent);
        if (base > 0)
            std::printf("%7.2fx", r.cpuPercent / base);
        else
            std::printf("%8s", "-");
        std::printf(" %8.1f %8lld %8lld\n", r.framesPerSecond, r.drawn, r.skipped);
    }
}

namespace {
// Quotes and backslashes are escaped and control characters dropped, so a line break in an error
// text cannot break the JSON string.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}
}  // namespace

// An unmeasured row gets "not_measured" with its note instead of zeros that would read as results.
std::string IdleCpuJson(const std::vector<IdleCpuRow>& rows) {
    std::string j = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const IdleCpuRow& r = rows[i];
        j += i ? ",\n    " : "\n    ";
        j += "{\"screen\": " + Quoted(r.screen) + ", \"window\": " + (r.window ? "true" : "false");
        if (!r.measured) {
            j += ", \"not_measured\": " + Quoted(r.note) + "}";
            continue;
        }
        char text[200];
        std::snprintf(text, sizeof text,
                      ", \"cpu_percent\": %.2f, \"fps\": %.2f, \"drawn\": %lld, \"skipped\": %lld}",
                      r.cpuPercent, r.framesPerSecond, r.drawn, r.skipped);
        j += text;
    }
    return j + "\n  ]";
}

}  // namespace pb::bench
