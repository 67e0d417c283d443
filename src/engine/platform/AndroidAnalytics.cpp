/*
 * Turns analytics calls into bridge calls on one Java glue class. Plain calls pass their text
 * straight on, while an event first has its parameters packed into a Java Bundle. The object keeps
 * no state beyond the bridge reference, so the bridge must outlive it.
 */
#include "engine/platform/AndroidAnalytics.h"

#include <vector>

namespace pb {

using Arg = AndroidBridge::Arg;

// Without a VM, done runs before this method returns, so the caller must be ready for its answer
// by then.
void AndroidAnalytics::CheckDependenciesAsync(DependencyCallback done) {
    AndroidBridge::ObjectId activity = bridge_.CurrentActivity();
    bridge_.CallStatic(kGlueClass, "checkDependencies", {Arg::Object(activity)});
    // With a VM the Java side answers through a native callback; here nothing ever will.
    if (!bridge_.available()) done(AnalyticsStatus::PlatformUnavailable);
}

std::string AndroidAnalytics::DefaultApp() const { return "android:" + std::string(kGlueClass); }

// The Bundle must be filled before logEvent receives it. An event with two parameters makes four
// bridge calls: the Bundle, two puts and logEvent. Without parameters an empty Bundle is still
// passed.
void AndroidAnalytics::LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) {
    AndroidBridge::ObjectId bundle = bridge_.NewObject("android.os.Bundle");
    for (const AnalyticsParameter& p : params) {
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
            bridge_.Call(bundle, "putLong", {Arg::Text(p.name), Arg::Long(*i)});
        } else if (const auto* d = std::get_if<double>(&p.value)) {
            bridge_.Call(bundle, "putDouble", {Arg::Text(p.name), Arg::Double(*d)});
        } else {
            // Whatever is neither an integer nor a double must hold a string; std::get throws for
            // another type.
            bridge_.Call(bundle, "putString",
                         {Arg::Text(p.name), Arg::Text(std::get<std::string>(p.value))});
        }
    }
    bridge_.CallStatic(kGlueClass, "logEvent", {Arg::Text(name), Arg::Object(bundle)});
}

void AndroidAnalytics::LogAppOpen() { bridge_.CallStatic(kGlueClass, "logAppOpen"); }

void AndroidAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    bridge_.CallStatic(kGlueClass, "setUserProperty", {Arg::Text(name), Arg::Text(value)});
}

}  // namespace pb
