#pragma once
// What the game asks of an analytics service: a dependency check that completes later with a
// status, events with typed parameters, the predefined app-open event and user properties.
//
// Implementations: DesktopAnalytics (a local event store and an optional collector),
// AndroidAnalytics (through the Android bridge), ScriptedAnalytics (tests).

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/AnalyticsParameter.h"

namespace pb {

/// Outcome of the dependency check; only Available (0) lets the game send.
enum class AnalyticsStatus : int {
    Available = 0,
    /// The place the service keeps its data cannot be opened (disk, permissions, lock).
    StorageUnavailable = 1,
    /// The platform's service cannot be reached from this build.
    PlatformUnavailable = 2,
    /// Any other failure.
    Failed = 3,
};

/// "available", "storage unavailable"...
std::string_view AnalyticsStatusName(AnalyticsStatus status);

class AnalyticsService {
  public:
    /// Name of the predefined app-open event as it is recorded and uploaded.
    static constexpr std::string_view kAppOpenEvent = "app_open";

    using DependencyCallback = std::function<void(AnalyticsStatus)>;

    virtual ~AnalyticsService() = default;

    /// Checks (and where it can, fixes) what the service needs. `done` runs exactly once, on
    /// whatever thread finishes the check (often not the main thread), unless the service is
    /// destroyed first. Main thread.
    virtual void CheckDependenciesAsync(DependencyCallback done) = 0;
    /// The app as the service knows it; meaningful once the check reported Available. Any
    /// thread.
    virtual std::string DefaultApp() const = 0;

    /// Main thread; never waits on a disk or the network.
    virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) = 0;
    virtual void LogAppOpen() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    /// Main thread, once per frame: hands on what background work has to report (log lines).
    /// Returns at once when there is nothing.
    virtual void Pump() {}
};

}  // namespace pb
