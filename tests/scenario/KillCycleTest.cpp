// The game killed at random moments while the built-in player plays, again and again on one
// data folder: every value a finished frame had written is still there, the file passes its
// integrity check and is never set aside, and no counter ever goes backwards.
//
// PARBOUNCE_KILL_CYCLES sets the number of cycles (default 12, well inside the per-test time limit
// on a 2-core machine); the README gives the command for a long run of 1,000.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/ShotBook.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The values that only ever grow while the built-in player plays (it buys nothing).
constexpr std::array<const char*, 5> kCounters = {"Sessions", "GameOverCountSum", "TotalPoints",
                                                  "BestLevelScore", "CoinsCount"};
using Counters = std::array<int, kCounters.size()>;

int Cycles() {
    const char* text = std::getenv("PARBOUNCE_KILL_CYCLES");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 12;
}

Counters Read(const Store& store) {
    Counters c{};
    for (size_t i = 0; i < kCounters.size(); ++i) c[i] = store.GetInt(kCounters[i]);
    return c;
}

EngineOptions GameOptions(const test::TempDir& data, unsigned long long seed) {
    EngineOptions o;
    o.headless = true;
    o.noRender = true;
    o.width = 960;
    o.height = 640;
    o.seed = seed;
    o.dataDir = data.str();
    return o;
}

/// The child: the game with the built-in player until it is killed. After each frame whose
/// writes all reached the file, it sends the counters down the pipe.
[[noreturn]] void PlayUntilKilled(const EngineOptions& options, const ShotBook& book, int ack) {
    Engine engine(options);
    engine.log().SetStderr(false);
    RegisterGameComponents(engine.registry());
    Scene scene(engine);
    CompositionRoot root(engine, scene);
    root.Initialize();
    AutoPlayer player(engine, root.bindings(), book);
    for (int frame = 0; frame < 200000; ++frame) {
        player.BeforeFrame();
        engine.RunFrame(scene, &root);
        if (!engine.store().saving()) continue;
        Counters c = Read(engine.store());
        if (::write(ack, c.data(), sizeof c) != static_cast<ssize_t>(sizeof c)) ::_exit(3);
    }
    ::_exit(0);
}

TEST(KillCycle, KillsDuringAutoplayLoseNoFinishedWriteAndNoCounterGoesBackwards) {
    test::TempDir data;
    const int cycles = Cycles();
    std::random_device rd;
    unsigned seed = rd();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(cycles) + " cycles");
    std::mt19937 rng(seed);

    // The holes are solved once; every child plays from the same book.
    SolveOptions solve;
    solve.firstWindowOnly = true;
    solve.middlePowersFirst = true;
    solve.stride = solve.threshold.minWindowFrames;
    solve.enoughWindowFrames = 3 * solve.threshold.minWindowFrames;
    ShotBook book = ShotBook::SolveInOwnEngine(GameOptions(data, 1), solve);
    ASSERT_GT(book.Size(), 0);

    Counters before{};
    long long acks = 0, killedPlaying = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // One in five is killed while it starts; the others anywhere in their first holes.
        bool duringStart = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        auto delay = std::chrono::milliseconds(
            std::uniform_int_distribution<int>(0, duringStart ? 800 : 2500)(rng));
        auto killAt = Clock::now() + delay;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            PlayUntilKilled(GameOptions(data, 100 + static_cast<unsigned>(cycle)), book, fds[1]);
        }
        ::close(fds[1]);
        Counters acked = before;
        bool anyAck = false;
        Counters got{};
        size_t have = 0;
        auto readAcks = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            while (::poll(&p, 1, timeoutMs) > 0) {
                ssize_t n =
                    ::read(fds[0], reinterpret_cast<char*>(got.data()) + have, sizeof got - have);
                if (n <= 0) return false;
                have += static_cast<size_t>(n);
                if (have == sizeof got) {
                    acked = got;
                    anyAck = true;
                    ++acks;
                    have = 0;
                }
                timeoutMs = 0;
            }
            return true;
        };
        if (!duringStart) {
            auto deadline = Clock::now() + std::chrono::seconds(120);
            while (!anyAck && Clock::now() < deadline)
                if (!readAcks(10)) break;
            killAt = Clock::now() + delay;
        }
        while (Clock::now() < killAt)
            if (!readAcks(10)) break;
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        readAcks(0);  // what was in the pipe when it died counts too
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the game ended by itself with status " << WEXITSTATUS(status);
        if (anyAck) ++killedPlaying;

        Log log;
        log.SetStderr(false);
        LogCapture capture(log);
        Store store(log, (data.path() / "prefs.sqlite3").string());
        ASSERT_FALSE(store.setAsidePath()) << "the store was set aside";
        ASSERT_TRUE(store.saving());
        ASSERT_TRUE(store.IntegrityCheck());
        Counters now = Read(store);
        for (size_t i = 0; i < kCounters.size(); ++i) {
            ASSERT_GE(now[i], acked[i]) << kCounters[i] << ": a finished write was lost";
            ASSERT_GE(now[i], before[i]) << kCounters[i] << " went backwards";
        }
        if (anyAck) {
            ASSERT_GT(now[0], before[0]) << "the launch was not counted";
        }
        ASSERT_EQ(capture.Count(LogLevel::Error), 0);
        before = now;
    }
    // The runs got far enough to write: launches and at least some play were recorded.
    EXPECT_GE(killedPlaying, cycles / 2);
    EXPECT_GE(before[0], killedPlaying);
    EXPECT_GT(acks, cycles);
    for (const auto& e : fs::directory_iterator(data.path()))
        EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace pb
