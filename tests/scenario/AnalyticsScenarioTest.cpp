// The shipped game's analytics over whole starts: the real scene, the local event store in a
// temporary data folder, a fixed wall clock and scripted reachability; with a collector on the
// loopback that the test starts, the events go to it, and a game killed while a batch waits for
// its answer sends that batch once more at its next start and nothing else twice.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/DateLocale.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "engine/store/Store.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using namespace std::chrono;

struct AnalyticsRuns : ::testing::Test {
    test::TempDir data;
    std::shared_ptr<ScriptedNetworkMonitor> network = std::make_shared<ScriptedNetworkMonitor>();
    /// For the tests' own look at the store.
    Log quiet;
    AnalyticsRuns() { quiet.SetStderr(false); }

    EngineOptions Options(local_seconds now) {
        EngineOptions o;
        o.headless = true;
        o.noRender = true;
        o.width = 960;
        o.height = 640;
        o.seed = 7;
        o.dataDir = data.str();
        o.clock = std::make_shared<FixedWallClock>(now);
        o.network = network;
        return o;
    }
    /// One app start of `seconds` of play; the store's worker is waited for after each frame,
    /// as real time would have let it finish.
    std::string Start(local_seconds now, double seconds = 5.4) {
        GameSession game(Options(now));
        game.engine().log().SetStderr(false);
        auto& analytics = dynamic_cast<DesktopAnalytics&>(game.engine().analytics());
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            EXPECT_TRUE(game.RunFrame());
            analytics.Flush();
        }
        return game.engine().store().GetString("LastPlayed");
    }
    std::vector<std::string> EventLines() {
        std::vector<std::string> lines;
        AnalyticsEventStore store(quiet, data.str() + "/analytics.sqlite3", 100);
        for (const auto& e : store.Events()) {
            std::string line = e.name;
            for (const auto& p : e.params) line += " " + p.name + "=" + p.ValueText();
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::pair<std::string, std::string>> Properties() {
        return AnalyticsEventStore(quiet, data.str() + "/analytics.sqlite3", 100).UserProperties();
    }
};

TEST_F(AnalyticsRuns, TwoStartsOnADayThenOneTheNextDayAreRecordedInTheLocalStore) {
    const local_seconds morning = local_days{2026y / December / 25} + 9h;
    const DateLocale locale = DateLocale::FromEnvironment();
    const std::string christmas = locale.ShortDate(2026y / December / 25);

    EXPECT_EQ(Start(morning), christmas);
    EXPECT_EQ(Start(morning + 10h), christmas);
    EXPECT_EQ(EventLines(),
              (std::vector<std::string>{"app_open", "install_day count=1 day_count=1", "app_open",
                                        "gameplay count=1 gplay_count=1"}));

    EXPECT_EQ(Start(morning + 24h), locale.ShortDate(2026y / December / 26));
    auto lines = EventLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], "install_day count=1 day_count=1");
    auto properties = Properties();
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"consec_days_played", "1"}));
    EXPECT_EQ(properties[1].first, "days_since_lastplay");  // the first start's, from year 1
    EXPECT_EQ(properties[2], (std::pair<std::string, std::string>{"session_count", "1"}));

    // Three days later.
    EXPECT_EQ(Start(morning + 24h * 4), locale.ShortDate(2026y / December / 29));
    EXPECT_EQ(Properties()[1], (std::pair<std::string, std::string>{"days_since_lastplay", "3"}));
}

TEST_F(AnalyticsRuns, OfflineTheGameRecordsNothingUntilANetworkIsThere) {
    network->Set(NetworkReachability::NotReachable);
    const local_seconds now = local_days{2026y / December / 25} + 9h;
    EXPECT_EQ(Start(now, 12), "");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "analytics.sqlite3"));
    network->Set(NetworkReachability::ViaLocalAreaNetwork);
    Start(now);
    EXPECT_EQ(EventLines().size(), 2u);
}

using Reply = test::LoopbackHttpServer::Reply;

/// One POST as the collector saw it.
struct Batch {
    long long id = 0;
    std::vector<long long> eventIds;
    std::vector<std::string> lines;  ///< "name param=value ..."
    nlohmann::json body;
};

/// The same starts with a collector on the loopback.
struct CollectorRuns : AnalyticsRuns {
    std::mutex mutex;
    /// Replies in order; the last one answers everything after.
    std::vector<Reply> replies{Reply::Text("ok")};

    /// The collector, started on first use: a test that forks does so before any thread of
    /// the server exists, so the child inherits no lock a thread held.
    test::LoopbackHttpServer& server() {
        if (!server_) {
            server_.emplace();
            server_->SetFallback([this](const test::LoopbackHttpServer::Request&) {
                std::lock_guard lock(mutex);
                Reply r = replies.front();
                if (replies.size() > 1) replies.erase(replies.begin());
                return r;
            });
        }
        return *server_;
    }

    EngineOptions Options(local_seconds now) {
        EngineOptions o = AnalyticsRuns::Options(now);
        o.analyticsCollector = server().Url("/collect");
        return o;
    }
    /// Batches the collector took in this start (its 2xx answer reached the game).
    static int Taken(GameSession& game) {
        return dynamic_cast<DesktopAnalytics&>(game.engine().analytics())
            .uploader()
            ->batchesTaken();
    }
    std::vector<Batch> Batches() {
        std::vector<Batch> out;
        for (const auto& request : server().Requests()) {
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

  private:
    std::optional<test::LoopbackHttpServer> server_;
};

TEST_F(CollectorRuns, TwoStartsSendTheirEventsOnceEachInOrderAndTheStoreMarksThemSent) {
    const local_seconds morning = local_days{2026y / December / 25} + 9h;
    for (local_seconds start : {morning, morning + 2h}) {
        GameSession game(Options(start));
        game.engine().log().SetStderr(false);
        // Until the game has the collector's answer: then the store marks the batch sent.
        ASSERT_TRUE(PlayUntil(game, [&] { return Taken(game) == 1; }));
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

    // The child is made while this process has one thread; it learns the collector's address
    // through a pipe once the server runs.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child plays until it is killed; it never returns into the test.
        ::close(fds[1]);
        std::string url;
        char c;
        while (::read(fds[0], &c, 1) == 1) url += c;
        ::close(fds[0]);
        EngineOptions o = AnalyticsRuns::Options(morning);
        o.analyticsCollector = url;
        GameSession game(o);
        game.engine().log().SetStderr(false);
        PlayUntil(
            game, [] { return false; }, seconds(120));
        ::_exit(0);
    }
    ::close(fds[0]);
    std::string url = server().Url("/collect");
    ASSERT_EQ(::write(fds[1], url.data(), url.size()), static_cast<ssize_t>(url.size()));
    ::close(fds[1]);
    auto deadline = steady_clock::now() + 90s;
    while (server().Requests().empty() && steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself";
    ASSERT_EQ(server().Requests().size(), 1u) << "no batch reached the collector in time";

    {
        GameSession game(Options(morning + 1h));
        game.engine().log().SetStderr(false);
        // The batch left without an answer, then the one of this start.
        ASSERT_TRUE(PlayUntil(game, [&] { return Taken(game) == 2; }));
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
