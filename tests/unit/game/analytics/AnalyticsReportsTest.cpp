// The start-of-app reports over a scripted service, a fixed clock and a temporary data folder:
// which events and user properties one start sends, and what it leaves under "LastPlayed".

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "AnalyticsFixture.h"

namespace pb {
namespace {

using namespace std::chrono;
using test::AnalyticsStart;
using test::Christmas;

constexpr double kEnough = 6;  // 2 s connection check + 3 s delay, and a margin

std::string ShortDate(AnalyticsStart& start, local_days day) {
    // The text comes from the running engine's own locale, so the dates the tests store and expect
    // have the format the reports use.
    return start.locale().ShortDate(year_month_day{day});
}

struct Reports : ::testing::Test {
    test::TempDir data;
    // Rounding down to whole days drops the 10 hours, which leaves 25 December 2026 as a plain
    // calendar date to count from.
    const local_days today = floor<days>(Christmas());
};

TEST_F(Reports, StartsByHowLongAgoTheLastCountedDayWas) {
    struct Case {
        const char* what;
        // A value of -2 stands for tomorrow's date. The negative values are markers picked out in
        // the loop, not offsets to subtract.
        int daysBefore;  // of the stored date; -1: nothing stored
        std::string transcript;
        bool rewritten;
    };
    const std::string head = "app_open\nproperty session_count=1\n";
    // Without a stored date the last day played counts as 1 January of year 1, so a first start
    // reports the whole distance from there: 739974 days for 25 December 2026.
    const long long sinceYearOne = (today - local_days{year{1} / January / 1}).count();
    // The gap in calendar days picks the report. Zero or less sends the gameplay event and leaves
    // the stored date alone, even one that lies in the future. A positive gap sends install_day
    // and rewrites the date, with consec_days_played for a gap of exactly 1 and
    // days_since_lastplay with the gap for anything longer.
    const Case cases[] = {
        {"same day", 0, head + "event gameplay count=1 gplay_count=1\n", false},
        {"the day before", 1,
         head + "event install_day count=1 day_count=1\nproperty consec_days_played=1\n", true},
        {"three days before", 3,
         head + "event install_day count=1 day_count=1\nproperty days_since_lastplay=3\n", true},
        {"a year before", 365,
         head + "event install_day count=1 day_count=1\nproperty days_since_lastplay=365\n", true},
        {"tomorrow (clock turned back)", -2, head + "event gameplay count=1 gplay_count=1\n",
         false},
        {"first start", -1,
         head + "event install_day count=1 day_count=1\nproperty days_since_lastplay=" +
             std::to_string(sinceYearOne) + "\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        AnalyticsStart start(folder);
        std::string stored;
        if (c.daysBefore == -2) stored = ShortDate(start, today + days{1});
        if (c.daysBefore >= 0) stored = ShortDate(start, today - days{c.daysBefore});
        // The date has to be in the store before any frame runs, as the reports decide by it. For
        // a first start the key is left out altogether.
        if (!stored.empty()) start.store().SetString("LastPlayed", stored);
        start.Seconds(kEnough);
        EXPECT_EQ(start.Transcript(), c.transcript);
        std::string after = start.store().GetString("LastPlayed");
        EXPECT_EQ(after, c.rewritten ? ShortDate(start, today) : stored);
    }
}

TEST_F(Reports, TwoStartsOnTheSameDaySendGameplayTheSecondTimeAndLeaveTheDate) {
    std::string firstDate;
    {
        // Each run lives in its own block, so its engine is gone before the next one opens the
        // same folder. Only what was stored there passes from one run to the next.
        AnalyticsStart first(data);
        first.Seconds(kEnough);
        EXPECT_NE(first.Transcript().find("event install_day"), std::string::npos);
        firstDate = first.store().GetString("LastPlayed");
        EXPECT_EQ(firstDate, ShortDate(first, today));
    }
    {
        // Later the same day, a second app run: the counters start afresh.
        AnalyticsStart second(data, std::make_shared<ScriptedAnalytics>(), Christmas() + 13h);
        // 10:00 plus 13 hours is 23:00 on the same date, so the gap is 0 days. Both counts are 1
        // again because the counters are not kept between runs.
        second.Seconds(kEnough);
        EXPECT_EQ(second.Transcript(),
                  "app_open\nproperty session_count=1\nevent gameplay count=1 gplay_count=1\n");
        EXPECT_EQ(second.store().GetString("LastPlayed"), firstDate);
    }
    {
        // Just after midnight: the next day.
        AnalyticsStart third(data, std::make_shared<ScriptedAnalytics>(), Christmas() + 14h + 1min);
        // 10:00 plus 14 hours and a minute is 00:01 on 26 December. Less than a full day has
        // passed since the stored run, yet the gap is 1, because calendar dates are compared and
        // not elapsed hours.
        third.Seconds(kEnough);
        EXPECT_EQ(third.Transcript(),
                  "app_open\nproperty session_count=1\nevent install_day count=1 day_count=1\n"
                  "property consec_days_played=1\n");
        EXPECT_EQ(third.store().GetString("LastPlayed"), ShortDate(third, today + days{1}));
    }
}

TEST_F(Reports, TheSessionCountTravelsWithTheDayEventAndIsNeverAnEventOfItsOwn) {
    // The three gaps cover the three outcomes: gameplay, install_day with consecutive days, and
    // install_day after a longer break.
    for (int daysBefore : {0, 1, 5}) {
        test::TempDir folder;
        AnalyticsStart start(folder);
        start.store().SetString("LastPlayed", ShortDate(start, today - days{daysBefore}));
        // Running for twice the usual time gives a stray second event the chance to appear.
        start.Seconds(kEnough * 2);
        int events = 0;
        for (const auto& call : start.analytics->calls()) {
            if (call.kind != ScriptedAnalytics::Call::Kind::Event) continue;
            ++events;
            EXPECT_NE(call.name, "session_count");
            // The assertion guards front(), which is undefined on an empty vector.
            ASSERT_FALSE(call.params.empty());
            // The session count is logged first and left pending, so it comes ahead of the day
            // event's own parameter.
            EXPECT_EQ(call.params.front(), AnalyticsParameter::Integer("count", 1));
        }
        EXPECT_EQ(events, 1) << daysBefore;
        EXPECT_TRUE(AnalyticsManager::listOfParams.empty());
    }
}

TEST_F(Reports, AnUnreadableDateGivesTheInstallDayReportAndIsRewritten) {
    // The third text begins with the previous day's date, yet it must give days_since_lastplay and
    // not consec_days_played: a date followed by other text is not accepted in part.
    for (const char* stored : {"garbage", "31/31/31", "2026-12-24 but longer", ""}) {
        SCOPED_TRACE(stored);
        test::TempDir folder;
        AnalyticsStart start(folder);
        start.store().SetString("LastPlayed", stored);
        start.Seconds(kEnough);
        EXPECT_NE(start.Transcript().find("event install_day count=1 day_count=1\n"
                                          "property days_since_lastplay="),
                  std::string::npos)
            << start.Transcript();
        // Rewriting the entry lets the next start count from a proper date again.
        EXPECT_EQ(start.store().GetString("LastPlayed"), ShortDate(start, today));
    }
    // Stored as an integer by something else: read as missing, replaced by the text.
    test::TempDir folder;
    AnalyticsStart start(folder);
    start.store().SetInt("LastPlayed", 20261224);
    start.Seconds(kEnough);
    EXPECT_NE(start.Transcript().find("event install_day"), std::string::npos);
    EXPECT_EQ(start.store().GetString("LastPlayed"), ShortDate(start, today));
}

}  // namespace
}  // namespace pb
