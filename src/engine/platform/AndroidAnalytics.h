#pragma once
// Analytics on Android: every call goes through the Android bridge to the app's Java glue
// class (kGlueClass), parameters in a Bundle. Without a Java VM (this build) the calls are
// recorded by the bridge and the dependency check reports PlatformUnavailable at once.

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/AndroidBridge.h"

namespace pb {

class AndroidAnalytics final : public AnalyticsService {
  public:
    /// The Java class with the static methods checkDependencies(Activity),
    /// logEvent(String, Bundle), logAppOpen() and setUserProperty(String, String).
    static constexpr std::string_view kGlueClass = "com.parbounce.platform.Analytics";

    explicit AndroidAnalytics(AndroidBridge& bridge) : bridge_(bridge) {}

    void CheckDependenciesAsync(DependencyCallback done) override;
    /// The glue class's name: the Java side has one app object per process.
    std::string DefaultApp() const override;
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) override;
    void LogAppOpen() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

  private:
    AndroidBridge& bridge_;
};

}  // namespace pb
