// The shipped game with a collector address: whole starts of the real scene send their events
// to a collector on the loopback that the test starts, and a game killed while a batch waits
// for its answer sends that batch once more at its next start and nothing else twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using namespace std::chrono;
using Reply = test::LoopbackHttpServer::Reply;

/// One POST as the collector saw it.
struct Batch {
    long long id = 0;
    std::vector<long long> eventIds;
    std::vector<std::string> lines;  ///< "name param=value ..."
    nlohmann::json body;
};

struct CollectorRuns : ::testing::Test {
    test::TempDir data;
    test::LoopbackHttpServer server;
    std::mutex mutex;
    /// Replies in order; the last one answers everything after.
    std::vector<Reply> replies{Reply::Text("ok")};
    Log quiet;

    CollectorRuns() {
        quiet.SetStderr(false);
        server.SetFallback([this](const test::LoopbackHttpServer::Request&) {
            std::lock_guard lock(mutex);
            Reply r = replies.front();
            if (replies.size() > 1) replies.erase(replies.begin());
            return r;
        });
    }

    EngineOptions Options(local_seconds now) {
        EngineOptions o;
        o.headless = true;
        o.noRender = true;
        o.width = 960;
        o.height = 640;
        o.seed = 7;
        o.dataDir = data.str();
        o.clock = std::make_shared<FixedWallClock>(now);
        o.network = std::make_shared<ScriptedNetworkMonitor>();
        o.analyticsCollector = server.Url("/collect");
        return o;
    }
    std::vector<Batch> Batches() const {
        std::vector<Batch> out;
        for (const auto& request : server.Requests()) {
            Batch b;
            b.body = nlohmann::json::parse(request.body);
            b.id = b.body.at("batch").get<long long>();
            for (const auto& e : b.body.at("events")) {
                b.eventIds.push_back(e.at("id").get<long long>());
                std::string line = e.at("name").get<std::string>();
                for (const auto& p : e.at("params"))
                    line += " " + p.at("name").get<std::string>() + "=" + p.at("value").dump();
                b.lines.push_back(line);
            }
            out.push_back(std::move(b));
        }
        return out;
    }
    /// Frames paced at about 1 ms until `done` (checked after the start-up reports had their
    /// game time) or `limit` of real time.
    template <class F>
    static bool PlayUntil(GameSession& game, F done, seconds limit = seconds(30)) {
        auto end = steady_clock::now() + limit;
        for (int frame = 0; steady_clock::now() < end; ++frame) {
            if (!game.RunFrame()) return false;
            // The start-up reports come about 5 s of game time in.
            if (frame > 360 && done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    long long Unsent() {
        return AnalyticsEventStore(quiet, data.str() + "/analytics.sqlite3", 100).UnsentCount();
    }
};

TEST_F(CollectorRuns, TwoStartsSendTheirEventsOnceEachInOrderAndTheStoreMarksThemSent) {
    const local_seconds morning = local_days{2026y / December / 25} + 9h;
    for (local_seconds start : {morning, morning + 2h}) {
        GameSession game(Options(start));
        game.engine().log().SetStderr(false);
        size_t before = server.Requests().size();
        ASSERT_TRUE(PlayUntil(game, [&] { return server.Requests().size() > before; }));
    }
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].id, 1);
    EXPECT_EQ(batches[1].id, 2);
    EXPECT_EQ(batches[0].lines,
              (std::vector<std::string>{"app_open", "install_day count=1 day_count=1"}));
    EXPECT_EQ(batches[1].lines,
              (std::vector<std::string>{"app_open", "gameplay count=1 gplay_count=1"}));
    EXPECT_EQ(batches[0].body["user_properties"]["session_count"], "1");
    EXPECT_EQ(batches[0].body["events"][1]["time"], "2026-12-25T09:00:00.000Z")
        << "stamped by the fixed clock";
    EXPECT_EQ(batches[0].body["client"], batches[1].body["client"]);
    EXPECT_EQ(batches[0].body["client"].get<std::string>().size(), 32u);
    EXPECT_EQ(Unsent(), 0);
}

TEST_F(CollectorRuns, AGameKilledBetweenSendAndAnswerSendsThatBatchAgainAndNothingElseTwice) {
    Reply hang;
    hang.neverAnswer = true;
    replies = {hang, Reply::Text("ok")};
    const local_seconds morning = local_days{2026y / December / 25} + 9h;

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child plays until it is killed; it never returns into the test.
        GameSession game(Options(morning));
        game.engine().log().SetStderr(false);
        PlayUntil(
            game, [] { return false; }, seconds(120));
        ::_exit(0);
    }
    auto deadline = steady_clock::now() + 90s;
    while (server.Requests().empty() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself";
    ASSERT_EQ(server.Requests().size(), 1u) << "no batch reached the collector in time";

    {
        GameSession game(Options(morning + 1h));
        game.engine().log().SetStderr(false);
        ASSERT_TRUE(PlayUntil(game, [&] {
            auto got = Batches();
            return got.size() >= 3 && got.back().lines.size() == 2 &&
                   got.back().lines[1].starts_with("gameplay");
        }));
    }
    auto batches = Batches();
    ASSERT_EQ(batches.size(), 3u);
    // The batch left without an answer goes again as it was.
    EXPECT_EQ(batches[1].id, batches[0].id);
    EXPECT_EQ(batches[1].eventIds, batches[0].eventIds);
    EXPECT_EQ(batches[1].lines,
              (std::vector<std::string>{"app_open", "install_day count=1 day_count=1"}));
    EXPECT_GT(batches[2].id, batches[1].id);
    EXPECT_EQ(batches[2].lines,
              (std::vector<std::string>{"app_open", "gameplay count=1 gplay_count=1"}));
    // Among the answered sends, every event once.
    std::map<long long, int> seen;
    for (size_t i = 1; i < batches.size(); ++i)
        for (long long id : batches[i].eventIds) ++seen[id];
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << "event " << id;
    EXPECT_EQ(Unsent(), 0);
}

}  // namespace
}  // namespace pb
