// When the start-of-app reports go: after a network is reachable, after the service's
// dependency check answered from its own thread, 3 s after readiness, once per run.

#include <gtest/gtest.h>

#include <thread>

#include "AnalyticsFixture.h"

namespace pb {
namespace {

using test::AnalyticsStart;

// The flag is set as a result of an answer on the service's thread while the test reads it from
// its own, hence the atomic load.
bool Ready() { return AnalyticsManager::IsAnalyticsInited.load(); }

TEST(AnalyticsStartup, WithoutANetworkNothingIsSentUntilOneComesThenThreeSecondsAfterReady) {
    test::TempDir data;
    AnalyticsStart start(data, std::make_shared<ScriptedAnalytics>(), test::Christmas(),
                         NetworkReachability::NotReachable);
    start.Seconds(20);
    // The service is not even asked while there is no network, so the dependency check depends on
    // the connection check succeeding first.
    EXPECT_EQ(start.analytics->checkCount(), 0);
    EXPECT_TRUE(start.analytics->calls().empty());
    EXPECT_FALSE(Ready());
    // Checked at 2 s and then every 3 s: 2, 5, 8, 11, 14, 17.
    int misses = 0;
    for (const LogLine& line : start.capture->Lines())
        misses += line.text == "Internet is not Connected";
    // The seventh check falls due at 20 s, just beyond the frames run so far, and is the one that
    // finds the network below.
    EXPECT_EQ(misses, 6);

    start.network->Set(NetworkReachability::ViaCarrierDataNetwork);
    // The next check finds it (at 20 s, at most 3 s away), then the service gets asked.
    int untilAsked = start.FramesUntil([&] { return start.analytics->checkCount() > 0; });
    EXPECT_LE(untilAsked, 3 * 60 + 1);
    EXPECT_TRUE(start.capture->Contains("Internet is Connected !"));
    // The answer arrives from another thread, so the exact frame is not fixed; a limit of 60 keeps
    // a missing answer from running on to the default limit.
    int untilReady = start.FramesUntil(Ready, 60);
    EXPECT_LE(untilReady, 60);
    ASSERT_TRUE(Ready());
    // Readiness alone sends nothing; the delay of 3 s starts from here.
    EXPECT_TRUE(start.analytics->calls().empty());
    int untilSent = start.FramesUntil([&] { return !start.analytics->calls().empty(); });
    // 3 s of frames after the frame that saw the flag, give or take the frame it came in.
    EXPECT_GE(untilSent, 3 * 60 - 1);
    EXPECT_LE(untilSent, 3 * 60 + 2);
    EXPECT_EQ(start.analytics->checkCount(), 1);
    // Nothing was stored, so this is a first start with four calls: app_open, the session_count
    // property, the install_day event and the days_since_lastplay property.
    EXPECT_EQ(start.analytics->calls().size(), 4u) << start.Transcript();
}

TEST(AnalyticsStartup, ReadinessComesFromTheServicesOwnThread) {
    test::TempDir data;
    AnalyticsStart start(data);
    start.FramesUntil(Ready, 5 * 60);
    ASSERT_TRUE(Ready());
    start.Frames(1);
    // The thread id is optional and exists only once a check has run, so it is asserted before it
    // is dereferenced.
    ASSERT_TRUE(start.analytics->checkThread());
    EXPECT_NE(*start.analytics->checkThread(), std::this_thread::get_id());
    EXPECT_EQ(AnalyticsManager::DefaultApp(), "scripted");
    EXPECT_TRUE(start.capture->Contains(LogLevel::Debug, "analytics ready (app scripted)"));
}

TEST(AnalyticsStartup, ADependencyFailureIsLoggedWithItsStatusAndNothingIsSent) {
    for (AnalyticsStatus status : {AnalyticsStatus::StorageUnavailable,
                                   AnalyticsStatus::PlatformUnavailable, AnalyticsStatus::Failed}) {
        test::TempDir data;
        AnalyticsStart start(data, std::make_shared<ScriptedAnalytics>(status));
        // 15 s is well past the check at 2 s and the delay after it. A check count of 1 then also
        // shows that a failed check is not repeated.
        start.Seconds(15);
        EXPECT_EQ(start.analytics->checkCount(), 1);
        EXPECT_TRUE(start.analytics->calls().empty()) << start.Transcript();
        EXPECT_FALSE(Ready());
        // The log gives the status as the enum's number, so the expected text is built from the
        // same conversion.
        std::string expected = "status " + std::to_string(static_cast<int>(status));
        EXPECT_TRUE(start.capture->Contains(LogLevel::Error, expected)) << expected;
        EXPECT_EQ(start.capture->Count(LogLevel::Error), 1);
        // With no reports sent, the day must not be marked as played; otherwise a later start on
        // the same date would send gameplay in place of install_day.
        EXPECT_FALSE(start.store().HasKey("LastPlayed"));
    }
}

TEST(AnalyticsStartup, ACheckThatAnswersLateStillLeadsToTheReportsOnce) {
    test::TempDir data;
    // The second argument makes the service withhold its answer until CompleteCheck is called.
    auto service = std::make_shared<ScriptedAnalytics>(AnalyticsStatus::Available, true);
    AnalyticsStart start(data, service);
    start.Seconds(30);
    // Waiting for 30 s does not make the manager ask again; the one open check stays open.
    EXPECT_EQ(service->checkCount(), 1);
    EXPECT_TRUE(service->calls().empty());
    std::thread answer([&] { service->CompleteCheck(AnalyticsStatus::Available); });
    // Joining before any more frames run makes sure the answer has been given, so the delay that
    // follows is measured from a known point.
    answer.join();
    // 3.5 s is 210 frames, enough for the 180 of the delay with 30 to spare.
    start.Seconds(3.5);
    EXPECT_EQ(service->calls().size(), 4u) << service->Transcript();
    // Nothing more, however long the run lasts.
    start.Seconds(20);
    EXPECT_EQ(service->calls().size(), 4u);
    EXPECT_EQ(service->checkCount(), 1);
}

TEST(AnalyticsStartup, AnAnswerForARunThatEndedDoesNotMakeTheNextOneReady) {
    test::TempDir data;
    auto service = std::make_shared<ScriptedAnalytics>(AnalyticsStatus::Available, true);
    {
        AnalyticsStart first(data, service);
        // 3 s takes the run past its connection check at 2 s, so its question to the service is
        // still open when the block ends. The shared pointer held by the test keeps the service
        // alive beyond that engine.
        first.Seconds(3);
        EXPECT_EQ(service->checkCount(), 1);
    }
    AnalyticsStart second(data,
                          std::make_shared<ScriptedAnalytics>(AnalyticsStatus::Available, true));
    // One frame gets the second run going long before its own check. Its service withholds the
    // answer as well, so only the late answer to the first run could set the flag.
    second.Frames(1);
    // The result must be true: there really was an open check to answer, so the test does not pass
    // for lack of one.
    ASSERT_TRUE(service->CompleteCheck(AnalyticsStatus::Available));
    second.Seconds(10);
    EXPECT_FALSE(Ready());
    EXPECT_TRUE(second.analytics->calls().empty());
    EXPECT_TRUE(service->calls().empty());
}

}  // namespace
}  // namespace pb
