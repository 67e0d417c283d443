// The manager's operations one by one: the "when ready" rule, the pending parameter list and
// the send rule, the records of the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsFixture.h"

namespace pb {
namespace {

using Names = AnalyticEventParamNames;
using test::AnalyticsStart;

/// A started scene whose service is ready, with the start-of-app reports cleared away.
struct Manager : ::testing::Test {
    // The folder is declared ahead of the start that is built on it, so it is constructed first
    // and, since members are destroyed in reverse order, outlives the engine that uses it.
    test::TempDir data;
    AnalyticsStart start{data};
    Manager() {
        // The reports go out about 5 s into a run: a connection check at 2 s, then a delay of 3 s
        // after readiness. Clearing the calls any sooner would let those reports land in the
        // middle of a test's own transcript.
        start.Seconds(6);
        start.analytics->ClearCalls();
    }
};

TEST_F(Manager, PendingParametersGoWithTheNextImmediateEventInOrder) {
    // With false as the last argument nothing is sent: the value joins the static listOfParams and
    // waits there for an event that does go out.
    AnalyticsManager::LogAnalyticsEvent(&Names::ScreenButtonTapSound, std::string_view("on"),
                                        false);
    AnalyticsManager::LogAnalyticsEvent(&Names::SpinRewards, std::string_view("50"), false);
    EXPECT_TRUE(start.analytics->calls().empty());
    EXPECT_EQ(AnalyticsManager::listOfParams.size(), 2u);
    // True sends at once. The event takes its name from this record alone; the two waiting records
    // contribute only their parameters, in the order they were logged and ahead of this one's.
    AnalyticsManager::LogAnalyticsEvent(&Names::InstallDays, 7, true);
    EXPECT_EQ(start.Transcript(), "event install_day sound=on rewards=50 day_count=7\n");
    // Sending must empty the static list and the current event name, or the next event would carry
    // sound and rewards a second time.
    EXPECT_TRUE(AnalyticsManager::listOfParams.empty());
    EXPECT_EQ(AnalyticsManager::currentEvent, "");
}

TEST_F(Manager, ValuesOfEachKindBecomeParametersOfThatType) {
    // The record's event name never shows up in the result, because the record is only logged as
    // pending; just its parameter name and value travel with the internet event.
    Names::EventParamsFloat ratio("ratio_event", "ratio", 0);
    AnalyticsManager::LogAnalyticsEvent(&ratio, 0.5f, false);
    AnalyticsManager::LogAnalyticsEvent(&Names::GameplayCount, 3, false);
    AnalyticsManager::LogAnalyticsEvent(&Names::Internet, std::string_view("off"), true);
    auto calls = start.analytics->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "internet");
    // One event carries all three parameters, each keeping the type of its own record. 0.5 is
    // exact in binary, so the float that was logged equals the double in the expected parameter.
    EXPECT_EQ(calls[0].params,
              (std::vector<AnalyticsParameter>{AnalyticsParameter::Real("ratio", 0.5),
                                               AnalyticsParameter::Integer("gplay_count", 3),
                                               AnalyticsParameter::Text("action", "off")}));
}

TEST_F(Manager, AValueOfTheWrongKindOrNoRecordIsAnErrorAndSendsNothing) {
    // A record accepts only its own kind of value: text for an integer record, then an integer and
    // a float for a text record. Each of the three mismatches logs one error, even though the
    // calls ask for an immediate send.
    AnalyticsManager::LogAnalyticsEvent(&Names::SessionCount, std::string_view("x"), true);
    AnalyticsManager::LogAnalyticsEvent(&Names::Internet, 4, true);
    AnalyticsManager::LogAnalyticsEvent(&Names::Internet, 1.5f, true);
    EXPECT_EQ(start.capture->Count(LogLevel::Error), 3);
    // The rejected values must not reach the records. SessionCount still holds the 1 from the
    // start-up reports, and Internet still holds "on", the value it has in the table.
    EXPECT_EQ(Names::SessionCount.Value, 1);
    EXPECT_EQ(Names::Internet.Value, "on");
    // This overload takes a record and the send flag but no value. It comes after the error count
    // above, so its own error does not disturb the expected 3.
    AnalyticsManager::LogAnalyticsEvent(nullptr, true);
    EXPECT_TRUE(start.capture->Contains(LogLevel::Error, "Unknown event type"));
    EXPECT_TRUE(start.analytics->calls().empty());
    EXPECT_TRUE(AnalyticsManager::listOfParams.empty());
}

TEST_F(Manager, TheInternetRecordSaysOnOrOff) {
    // Each change of status sends its own event immediately, so no further call is needed to flush
    // the parameter.
    AnalyticsManager::OnInternetStatusChanged(NetworkReachability::NotReachable);
    AnalyticsManager::OnInternetStatusChanged(NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(start.Transcript(), "event internet action=off\nevent internet action=on\n");
}

TEST_F(Manager, UserPropertiesGoAsText) {
    // The integer overload turns the number into decimal text, so both kinds of property reach the
    // service in the same form.
    AnalyticsManager::SetUserProperty("consec_days_played", 12);
    AnalyticsManager::SetUserProperty("mood", std::string_view("fine"));
    EXPECT_EQ(start.Transcript(), "property consec_days_played=12\nproperty mood=fine\n");
}

TEST(AnalyticsManagerBeforeReady, OperationsWaitUntilTheActionsAreFiredAndRunOnce) {
    test::TempDir data;
    AnalyticsStart start(data,
                         std::make_shared<ScriptedAnalytics>(AnalyticsStatus::Available, true));
    // A single frame is far short of the connection check at 2 s, and the service is built to hold
    // back its answer as well. Readiness therefore cannot arrive by itself, and only the firings
    // below run the waiting operations.
    start.Frames(1);
    AnalyticsManager::SetUserProperty("early", 1);
    AnalyticsManager::SendGameplayCount();
    AnalyticsManager::SendAppOpen();  // not gated
    EXPECT_EQ(start.Transcript(), "app_open\n");
    EXPECT_EQ(AnalyticsManager::GameplayCount, 0);
    // The three are the do-nothing listener, the property and the gameplay count. SendAppOpen went
    // straight to the service and added none.
    EXPECT_EQ(AnalyticsManager::OnAnalyticsInitedAction.ListenerCount(), 3);  // + do-nothing
    AnalyticsManager::FireAnalyticsInitedAction();
    // The count went up; its send is itself an operation that waits, for the next firing.
    EXPECT_EQ(start.Transcript(), "app_open\nproperty early=1\n");
    // The counter rises when the waiting operation runs, not when it is requested; it was still 0
    // before the firing.
    EXPECT_EQ(AnalyticsManager::GameplayCount, 1);
    // Both operations left the list when they ran, which takes 3 down to 1, and the send queued
    // during the firing brings it back to 2. A listener added while the action is being fired must
    // wait for the next firing instead of running in the current one.
    EXPECT_EQ(AnalyticsManager::OnAnalyticsInitedAction.ListenerCount(), 2);
    AnalyticsManager::FireAnalyticsInitedAction();
    EXPECT_EQ(start.Transcript(), "app_open\nproperty early=1\nevent gameplay gplay_count=1\n");
    EXPECT_EQ(AnalyticsManager::OnAnalyticsInitedAction.ListenerCount(), 1);
    // With only the do-nothing listener left, a further firing changes nothing: the calls stay at
    // three (app_open, the property, the event) and the counter stays at 1.
    AnalyticsManager::FireAnalyticsInitedAction();
    EXPECT_EQ(start.analytics->calls().size(), 3u);
    EXPECT_EQ(AnalyticsManager::GameplayCount, 1);
}

TEST(AnalyticsManagerRun, ANewSceneStartsWithFreshCountersAndRecords) {
    test::TempDir data;
    {
        AnalyticsStart first(data);
        first.Seconds(6);
        // This deliberately leaves a pending parameter and a changed record behind, so that the
        // checks after the block have something that must have been reset.
        AnalyticsManager::LogAnalyticsEvent(&Names::ScreenButtonTapCoins, std::string_view("x"),
                                            false);
        EXPECT_EQ(AnalyticsManager::SessionCount, 1);
        EXPECT_FALSE(AnalyticsManager::instance.expired());
    }
    // The manager's state is static and would otherwise leak from one scene into the next. The
    // instance is a weak pointer that expires with the scene, and the ready flag, the counters,
    // the pending list and the record values must all be back at their starting values by then.
    EXPECT_TRUE(AnalyticsManager::instance.expired());
    EXPECT_FALSE(AnalyticsManager::IsAnalyticsInited.load());
    EXPECT_EQ(AnalyticsManager::SessionCount, 0);
    EXPECT_EQ(AnalyticsManager::InstallDays, 0);
    EXPECT_TRUE(AnalyticsManager::listOfParams.empty());
    EXPECT_EQ(Names::SessionCount.Value, 0);
    EXPECT_EQ(Names::ScreenButtonTapCoins.Value, "");
}

TEST(AnalyticsManagerRun, OnlyTheFirstManagerIsTheInstance) {
    test::TempDir data;
    AnalyticsStart start(data);
    auto first = AnalyticsManager::instance.lock();
    ASSERT_TRUE(first);
    GameObject& other = start.scene->CreateObject("Another");
    // A second manager in the same scene must not take over the static instance, which still has
    // to lock to the very same object as before.
    other.AddComponent<AnalyticsManager>();
    EXPECT_EQ(AnalyticsManager::instance.lock(), first);
}

TEST(AnalyticEventParamNames, TheTableHoldsItsTwentyFourRecordsInOrder) {
    struct Row {
        const char* event;
        const char* parameter;
        const char* value;
    };
    const Row rows[] = {
        {"internet", "action", "on"},
        {"session_count", "count", "0"},
        {"install_day", "day_count", "0"},
        {"gameplay", "gplay_count", "0"},
        {"screen_button_tap", "play_area", ""},
        {"screen_button_tap", "welome_back", ""},
        {"activate_boost", "boost_rate", ""},
        {"screen_button_tap", "daily_rewards", ""},
        {"hire_manager", "manager", ""},
        {"unlock_product", "unlock", ""},
        {"increase_revenue", "revenue", ""},
        {"increase_producing_revenue", "revenue", ""},
        {"upgrade_revenue", "revenue", ""},
        {"upgrade_level", "level", ""},
        {"tap_coins", "tap", ""},
        {"sound_on_off", "sound", ""},
        {"music_on_off", "music", ""},
        {"spin_rewards", "rewards", ""},
        {"screen_button_tap", "spin_reward", ""},
        {"screen_button_tap", "setting", ""},
        {"screen_button_tap", "RateUS", ""},
        {"screen_button_tap", "boosts", ""},
        {"in_app_purchased", "in_apps", ""},
        {"welcome_back_coins", "offline_coins", ""},
    };
    // The records are static and shared by every test in the process, so values left by earlier
    // tests have to be put back before they are compared with the table.
    Names::ResetValues();
    auto all = Names::All();
    // This has to be an assertion that stops the test, because the loop below indexes rows with
    // positions taken from all.
    ASSERT_EQ(all.size(), std::size(rows));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->EventName, rows[i].event) << i;
        EXPECT_EQ(all[i]->ParameterName, rows[i].parameter) << i;
        EXPECT_EQ(all[i]->ValueText(), rows[i].value) << i;
    }
    // Comparing addresses shows that the list points at the named records themselves, not at
    // copies, and ties the second and the last position to their names.
    EXPECT_EQ(all[1], &Names::SessionCount);
    EXPECT_EQ(all[23], &Names::WelcomeBackCoins);
}

TEST(AnalyticEventParamNames, RecordsRenderAsEventParamValue) {
    Names::EventParamsInt count("gameplay", "gplay_count", 3);
    Names::EventParamsFloat ratio("boost", "rate", 1.5f);
    Names::EventParamsString tap("screen_button_tap", "RateUS", "yes");
    EXPECT_EQ(count.ToString(), "Event gameplay, Param gplay_count, Value 3");
    // The float is written in its short form, 1.5, without trailing zeros.
    EXPECT_EQ(ratio.ToString(), "Event boost, Param rate, Value 1.5");
    EXPECT_EQ(tap.ToString(), "Event screen_button_tap, Param RateUS, Value yes");
}

}  // namespace
}  // namespace pb
