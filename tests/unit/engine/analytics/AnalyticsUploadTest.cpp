// The desktop analytics' uploads against a collector on the loopback that the test starts:
// batches in order and once each, nothing lost to a collector that fails, hangs, answers 500
// or is offline, and a run that ends between send and answer sends that batch again.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using namespace std::chrono;
using P = AnalyticsParameter;
using Reply = test::LoopbackHttpServer::Reply;

// One request as the collector saw it. A status of 0 means it was deliberately left without an
// answer, and -1 that no answer had been recorded yet.
struct Received {
    long long batch;
    std::vector<std::string> names;
    int status;
};

// Each test scripts the collector's answers, makes a DesktopAnalytics on the fixture's file and
// pumps it by hand, then compares what arrived with what the store still holds as unsent. Members
// are built in the order declared, so the log must stay above the capture and the HTTP client that
// use it, and the folder above the path.
struct Upload : ::testing::Test {
    test::TempDir dir;
    Log log;
    LogCapture capture{log};
    std::shared_ptr<FixedWallClock> clock =
        std::make_shared<FixedWallClock>(local_days{2026y / December / 25} + 10h);
    std::shared_ptr<ScriptedNetworkMonitor> network = std::make_shared<ScriptedNetworkMonitor>();
    test::LoopbackHttpServer server;
    std::unique_ptr<HttpClient> http = MakeHttpClient(log);
    std::string path = (dir.path() / "analytics.sqlite3").string();

    /// Answers in order; the last one for every request after them.
    std::mutex answersMutex;
    std::vector<Reply> answers{Reply::Text("ok")};
    // Filled in the order requests are answered, so entry i belongs to request i of the server's
    // list. The mutex guards this list as well as the answers.
    std::vector<int> statuses;

    Upload() {
        log.SetStderr(false);
        quiet.SetStderr(false);
        server.SetFallback([this](const test::LoopbackHttpServer::Request&) {
            std::lock_guard lock(answersMutex);
            // An answer is removed only while another follows it. With a 500 and then an ok, the
            // first request gets the 500 and every later one the ok.
            Reply r = answers.size() > 1 ? answers.front() : answers.back();
            if (answers.size() > 1) answers.erase(answers.begin());
            statuses.push_back(r.neverAnswer || r.closeSilently ? 0 : r.status);
            return r;
        });
    }
    // Only the script is replaced. The recorded statuses stay, because they must keep matching the
    // server's full list of requests.
    void Answer(std::vector<Reply> replies) {
        std::lock_guard lock(answersMutex);
        answers = std::move(replies);
    }

    // The delays are cut to milliseconds so that retries and timeouts happen within a test.
    // Batches hold three events, which the expected splits below rely on. Without a collector
    // address no uploader is made and events are only stored.
    std::unique_ptr<DesktopAnalytics> Make(bool withCollector = true, long long maxEvents = 1000) {
        DesktopAnalytics::Options o;
        o.storePath = path;
        o.maxEvents = maxEvents;
        o.batchSize = 3;
        o.appVersion = "9.9.9";
        if (withCollector) o.upload.collectorUrl = server.Url("/collect?key=secret");
        o.upload.batchDelay = 20ms;
        o.upload.retryFirst = 60ms;
        o.upload.retryMax = 300ms;
        o.upload.offlineRecheck = 40ms;
        o.upload.connectTimeout = 500ms;
        o.upload.requestTimeout = 400ms;
        // The client is passed as a plain pointer and stays owned by the fixture, which outlives
        // the analytics object held in a test's body.
        return std::make_unique<DesktopAnalytics>(log, o, clock, network, http.get());
    }
    // The end is exclusive: from 1 to 8 logs e1 to e7.
    void LogEvents(DesktopAnalytics& a, int from, int to) {
        for (int i = from; i < to; ++i)
            a.LogEvent("e" + std::to_string(i), std::vector<P>{P::Integer("i", i)});
    }
    /// Runs the main thread's part (as frames would) until `done` or 15 s.
    template <class F>
    bool PumpUntil(DesktopAnalytics& a, F done) {
        // The deadline uses the steady clock because the fixture's own clock stands still. Running
        // out of time returns false, which the callers turn into a failure.
        auto end = steady_clock::now() + 15s;
        while (steady_clock::now() < end) {
            // Both the analytics and the HTTP client are driven from this loop, so a test that
            // stops pumping stops handling answers too. The condition is checked after each turn,
            // so at least one always runs.
            a.Pump();
            http->Update();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    // Used to show that something does not happen: a stray or repeated request gets time to arrive
    // before the requests are counted. Spans must stay below the 15 seconds at which the loop
    // gives up.
    void PumpFor(DesktopAnalytics& a, milliseconds span) {
        auto end = steady_clock::now() + span;
        PumpUntil(a, [&] { return steady_clock::now() >= end; });
    }
    /// Every request the collector saw, with what it answered.
    std::vector<Received> Requests() {
        std::vector<Received> out;
        // The list is fetched before the lock is taken, and a request may be listed before its
        // answer is recorded. The index check below covers that case.
        auto requests = server.Requests();
        std::lock_guard lock(answersMutex);
        for (size_t i = 0; i < requests.size(); ++i) {
            auto body = nlohmann::json::parse(requests[i].body);
            Received r{body["batch"].get<long long>(), {}, i < statuses.size() ? statuses[i] : -1};
            for (const auto& e : body["events"]) r.names.push_back(e["name"].get<std::string>());
            out.push_back(std::move(r));
        }
        return out;
    }
    /// The store as a reader sees it.
    long long Unsent() { return AnalyticsEventStore(quiet, path, 1000).UnsentCount(); }
    // A log of its own for the stores that only inspect the file, so their lines never reach the
    // capture, where a test counts warnings.
    Log quiet;
};

TEST_F(Upload, BatchesArriveOnceEachInOrderAsJsonWithTheirTypes) {
    auto a = Make();
    a->SetUserProperty("session_count", "1");
    a->LogEvent("mixed", std::vector<P>{P::Integer("n", 3), P::Real("r", 0.5), P::Text("t", "x")});
    LogEvents(*a, 1, 8);
    // Eight events in batches of three make 3 + 3 + 2, hence three batches.
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->batchesTaken() == 3; }));
    PumpFor(*a, 100ms);
    auto got = Requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].batch, 1);
    EXPECT_EQ(got[0].names, (std::vector<std::string>{"mixed", "e1", "e2"}));
    EXPECT_EQ(got[1].batch, 2);
    EXPECT_EQ(got[1].names, (std::vector<std::string>{"e3", "e4", "e5"}));
    EXPECT_EQ(got[2].batch, 3);
    EXPECT_EQ(got[2].names, (std::vector<std::string>{"e6", "e7"}));

    auto request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    // The query part of the address has to reach the collector unchanged, even though the log must
    // not show it.
    EXPECT_EQ(request.target, "/collect?key=secret");
    EXPECT_EQ(request.Header("X-Parbounce-Batch"), "1");
    auto body = nlohmann::json::parse(request.body);
    // The flush comes before Unsent() below, which reads the file through a store of its own.
    a->Flush();
    EXPECT_EQ(body["client"], a->DefaultApp());
    EXPECT_EQ(body["app_version"], "9.9.9");
    EXPECT_EQ(body["user_properties"], (nlohmann::json{{"session_count", "1"}}));
    const auto& mixed = body["events"][0];
    EXPECT_EQ(mixed["time"], "2026-12-25T10:00:00.000Z");
    // The types must survive as JSON types: 3 as an integer and 0.5 as a float, neither turned
    // into text.
    EXPECT_TRUE(mixed["params"][0]["value"].is_number_integer());
    EXPECT_TRUE(mixed["params"][1]["value"].is_number_float());
    EXPECT_EQ(mixed["params"][2]["value"], "x");
    EXPECT_EQ(Unsent(), 0);
}

TEST_F(Upload, AnyTwoHundredAnswerTakesTheBatchAndOthersDoNot) {
    // A 2xx with a long body, 204 without one, a redirect that leads nowhere, and 404.
    struct Case {
        Reply reply;
        bool taken;
    };
    Reply noContent = Reply::Text("", 204);
    const Case cases[] = {{Reply::Text(std::string(100000, 'x'), 200), true},
                          {noContent, true},
                          {Reply::Text("created", 201), true},
                          {Reply::Redirect("/elsewhere", 307), false},
                          {Reply::Text("no such place", 404), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.status);
        test::TempDir other;
        // Each case gets its own file. Otherwise an event left unsent by the 307 would go out
        // again in the 404 case and spoil its count.
        path = (other.path() / "analytics.sqlite3").string();
        Answer({c.reply});
        auto a = Make();
        LogEvents(*a, 0, 1);
        // Waits for either outcome, so a wrong verdict shows up in the checks below and not as a
        // timeout.
        ASSERT_TRUE(PumpUntil(
            *a, [&] { return a->uploader()->batchesTaken() + a->uploader()->failedSends() > 0; }));
        a->Flush();
        EXPECT_EQ(a->uploader()->batchesTaken(), c.taken ? 1 : 0);
        EXPECT_EQ(Unsent(), c.taken ? 0 : 1);
    }
}

TEST_F(Upload, ACollectorThatFailsHangsOrAnswers500LosesNothing) {
    Reply hang;
    hang.neverAnswer = true;
    Reply cut;
    cut.closeSilently = true;
    // Four failures of different kinds come first: an error status, a request that runs into the
    // 400 ms timeout, a connection closed without an answer, and another error status. The last
    // reply then serves every further request.
    Answer(
        {Reply::Text("busy", 500), hang, cut, Reply::Text("bad gateway", 502), Reply::Text("ok")});
    auto a = Make();
    LogEvents(*a, 0, 5);
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->failedSends() >= 1; }));
    a->Flush();
    EXPECT_EQ(Unsent(), 5) << "nothing is marked sent without a 2xx answer";
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->batchesTaken() == 2; }));
    auto got = Requests();
    // Batch 1 takes five tries, four failed and one accepted, and batch 2 needs one, which makes
    // six.
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        // Every failed try, and the one that worked, carried the same first batch.
        EXPECT_EQ(got[i].batch, 1) << i;
        EXPECT_EQ(got[i].names, (std::vector<std::string>{"e0", "e1", "e2"})) << i;
    }
    EXPECT_EQ(got[4].status, 200);
    EXPECT_EQ(got[5].batch, 2);
    EXPECT_EQ(got[5].names, (std::vector<std::string>{"e3", "e4"}));
    a->Flush();
    EXPECT_EQ(Unsent(), 0);
    EXPECT_EQ(a->uploader()->failedSends(), 4);
    // One warning for the streak, without the address's key.
    int warnings = 0;
    for (const LogLine& l : capture.Lines()) {
        if (l.level != LogLevel::Warning) continue;
        ++warnings;
        EXPECT_EQ(l.text.find("secret"), std::string::npos) << l.text;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(Upload, FailedSendsWaitLongerEachTimeUpToTheCeiling) {
    Answer({Reply::Text("no", 500)});
    auto a = Make();
    LogEvents(*a, 0, 1);
    std::vector<steady_clock::time_point> tries;
    ASSERT_TRUE(PumpUntil(*a, [&] {
        int n = a->uploader()->failedSends();
        while (static_cast<int>(tries.size()) < n) tries.push_back(steady_clock::now());
        // Each failure is stamped when the loop first notices it, so every entry can be slightly
        // late.
        return n >= 6;
    }));
    // Waits of 60, 120, 240, then 300 ms (the ceiling); the request itself adds a little.
    auto gap = [&](int i) { return duration_cast<milliseconds>(tries[i + 1] - tries[i]).count(); };
    // The lower limits sit 5 ms under the planned waits, since a late stamp at the start of a gap
    // makes it look shorter.
    EXPECT_GE(gap(0), 55);
    EXPECT_GE(gap(1), 115);
    EXPECT_GE(gap(2), 235);
    EXPECT_GE(gap(3), 295);
    // This is the check that proves the ceiling: doubling without one would make the fifth wait
    // 960 ms, far above the 550 allowed here.
    EXPECT_LT(gap(4), 300 + 250);
    a->Flush();
    EXPECT_EQ(Unsent(), 1);
}

TEST_F(Upload, OfflineNothingIsTriedUntilANetworkComes) {
    network->Set(NetworkReachability::NotReachable);
    auto a = Make();
    LogEvents(*a, 0, 2);
    // Long enough for several offline rechecks at 40 ms each, so an uploader that ignored the
    // network state would have sent something by now.
    PumpFor(*a, 300ms);
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Debug, "analytics upload waits for a network"));
    // The analytics object shares this monitor, so the change reaches the running uploader without
    // a restart.
    network->Set(NetworkReachability::ViaLocalAreaNetwork);
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->batchesTaken() == 1; }));
    EXPECT_EQ(Requests()[0].names, (std::vector<std::string>{"e0", "e1"}));
}

TEST_F(Upload, WhileTheCollectorFailsTheBoundDropsTheOldestAndOnlyTheKeptOnesGo) {
    Answer({Reply::Text("down", 503), Reply::Text("down", 503), Reply::Text("ok")});
    auto a = Make(true, 5);
    LogEvents(*a, 0, 3);
    // Waiting for a failure makes sure the first batch has been formed and sent before its events
    // are pushed out.
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->failedSends() >= 1; }));
    // More come while the first batch (e0..e2) waits for its retry; the bound keeps five.
    LogEvents(*a, 3, 12);
    // Twelve events have now been logged against a bound of five, so e0 to e6 are dropped, the
    // whole first batch among them.
    a->Flush();
    ASSERT_TRUE(PumpUntil(*a, [&] {
        // Flushed on every turn, because Unsent() looks at the file and not at the running object.
        a->Flush();
        return Unsent() == 0;
    }));
    auto got = Requests();
    std::vector<std::string> delivered;
    // Refused requests also carried events, some of them dropped since, so only those answered
    // with 200 count as delivered.
    for (const Received& r : got)
        if (r.status == 200) delivered.insert(delivered.end(), r.names.begin(), r.names.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"e7", "e8", "e9", "e10", "e11"}));
    // Delivered events stay in the file; only the bound removes them.
    EXPECT_EQ(AnalyticsEventStore(quiet, path, 5).EventCount(), 5);
}

TEST_F(Upload, EventsOfEarlierRunsGoAtTheNextStartWithACollector) {
    {
        auto local = Make(false);
        EXPECT_EQ(local->uploader(), nullptr);
        LogEvents(*local, 0, 4);
    }
    // Nothing is logged in this run, so whatever arrives must come from the file the first run
    // left behind.
    auto a = Make();
    ASSERT_TRUE(PumpUntil(*a, [&] { return a->uploader()->batchesTaken() == 2; }));
    auto got = Requests();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].names, (std::vector<std::string>{"e0", "e1", "e2"}));
    EXPECT_EQ(got[1].names, (std::vector<std::string>{"e3"}));
}

TEST_F(Upload, ARunThatEndsBetweenSendAndAnswerSendsThatBatchAgainAndNothingElseTwice) {
    Reply hang;
    hang.neverAnswer = true;
    Answer({hang, Reply::Text("ok")});
    {
        auto first = Make();
        LogEvents(*first, 0, 5);
        // The request has reached the server but will never be answered, so leaving the scope now
        // ends the run at exactly that point.
        ASSERT_TRUE(PumpUntil(*first, [&] { return server.Requests().size() == 1; }));
        // The run ends here with the first batch on the way and no answer.
    }
    auto second = Make();
    ASSERT_TRUE(PumpUntil(*second, [&] { return second->uploader()->batchesTaken() == 2; }));
    PumpFor(*second, 100ms);
    auto got = Requests();
    // One unanswered request from the first run, then batches 1 and 2 from the second.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].batch, 1);
    EXPECT_EQ(got[1].batch, 1);
    EXPECT_EQ(got[1].names, got[0].names);
    EXPECT_EQ(got[2].batch, 2);
    std::multiset<std::string> taken;
    // Starts at 1 to skip the request that was never answered. A multiset keeps duplicates, so an
    // event delivered twice would make the comparison fail, where a plain set would hide it.
    for (size_t i = 1; i < got.size(); ++i) taken.insert(got[i].names.begin(), got[i].names.end());
    EXPECT_EQ(taken, (std::multiset<std::string>{"e0", "e1", "e2", "e3", "e4"}));
}

}  // namespace
}  // namespace pb
