/*
 * Runs AndroidAnalytics against an AndroidBridge that records the calls made through it, so the
 * Java traffic can be checked without a Java VM. A test makes its own bridge, calls the service,
 * then reads calls() in order. The `result` of one recorded call is compared with the target or
 * argument of a later one, which shows that the right object was passed on.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/AndroidAnalytics.h"

namespace pb {
namespace {

using Arg = AndroidBridge::Arg;
using Kind = AndroidBridge::CallKind;
using P = AnalyticsParameter;

TEST(AndroidAnalytics, AnEventGoesAsABundleOfTypedValuesToTheGlueClass) {
    AndroidBridge bridge;
    AndroidAnalytics analytics(bridge);
    analytics.LogEvent("gameplay", std::vector<P>{P::Integer("count", 1), P::Real("ratio", 0.5),
                                                  P::Text("where", "menu")});
    const auto& calls = bridge.calls();
    // One call creates the bundle, three fill it and one sends it: 1 + 3 + 1 = 5. ASSERT stops
    // here because the indexing below would run past a shorter list.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, Kind::NewObject);
    EXPECT_EQ(calls[0].className, "android.os.Bundle");
    // Identifies the new bundle; the first put call must target it and the final logEvent must
    // carry it.
    int bundle = calls[0].result;
    EXPECT_EQ(calls[1].target, bundle);
    EXPECT_EQ(calls[1].member, "putLong");
    EXPECT_EQ(calls[1].args, (std::vector<Arg>{Arg::Text("count"), Arg::Long(1)}));
    EXPECT_EQ(calls[2].member, "putDouble");
    EXPECT_EQ(calls[2].args, (std::vector<Arg>{Arg::Text("ratio"), Arg::Double(0.5)}));
    EXPECT_EQ(calls[3].member, "putString");
    EXPECT_EQ(calls[3].args, (std::vector<Arg>{Arg::Text("where"), Arg::Text("menu")}));
    EXPECT_EQ(calls[4].kind, Kind::CallStatic);
    EXPECT_EQ(calls[4].className, AndroidAnalytics::kGlueClass);
    EXPECT_EQ(calls[4].member, "logEvent");
    EXPECT_EQ(calls[4].args, (std::vector<Arg>{Arg::Text("gameplay"), Arg::Object(bundle)}));
}

TEST(AndroidAnalytics, AppOpenAndUserPropertiesAreStaticCalls) {
    AndroidBridge bridge;
    AndroidAnalytics analytics(bridge);
    analytics.LogAppOpen();
    analytics.SetUserProperty("session_count", "1");
    const auto& calls = bridge.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].member, "logAppOpen");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].member, "setUserProperty");
    EXPECT_EQ(calls[1].args, (std::vector<Arg>{Arg::Text("session_count"), Arg::Text("1")}));
}

TEST(AndroidAnalytics, WithoutAJavaVmTheCheckAsksAndReportsThePlatformUnavailable) {
    AndroidBridge bridge;
    AndroidAnalytics analytics(bridge);
    // Starts empty, so a callback that had not run by the time the call returns would fail the
    // comparison below.
    std::optional<AnalyticsStatus> status;
    analytics.CheckDependenciesAsync([&](AnalyticsStatus s) { status = s; });
    EXPECT_EQ(status, AnalyticsStatus::PlatformUnavailable);
    const auto& calls = bridge.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, Kind::CurrentActivity);
    EXPECT_EQ(calls[1].member, "checkDependencies");
    EXPECT_EQ(calls[1].args, std::vector<Arg>{Arg::Object(calls[0].result)});
}

}  // namespace
}  // namespace pb
