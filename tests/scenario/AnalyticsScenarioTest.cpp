// The shipped game's analytics over whole starts: the real scene, the local event store in a
// temporary data folder, a fixed wall clock and scripted reachability.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/platform/AnalyticsEventStore.h"
#include "engine/platform/DateLocale.h"
#include "engine/platform/DesktopAnalytics.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "engine/store/Store.h"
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

}  // namespace
}  // namespace pb
