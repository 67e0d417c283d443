#pragma once
// An analytics service for tests: every call is recorded in order, and the dependency check
// completes on a worker thread of its own, at once or when the test says so.

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AnalyticsService.h"

namespace pb {

class ScriptedAnalytics final : public AnalyticsService {
  public:
    struct Call {
        enum class Kind { Event, AppOpen, UserProperty };
        Kind kind;
        std::string name;
        std::vector<AnalyticsParameter> params;
        /// The user property's value.
        std::string value;

        /// "event gameplay count=1 gplay_count=1", "app_open", "property session_count=1".
        std::string Describe() const;
    };

    /// `holdCheck` false: each check completes at once, on a worker thread, with `status`.
    /// true: it waits for CompleteCheck.
    explicit ScriptedAnalytics(AnalyticsStatus status = AnalyticsStatus::Available,
                               bool holdCheck = false);
    /// Waits for the worker threads it started.
    ~ScriptedAnalytics() override;
    ScriptedAnalytics(const ScriptedAnalytics&) = delete;
    ScriptedAnalytics& operator=(const ScriptedAnalytics&) = delete;

    void CheckDependenciesAsync(DependencyCallback done) override;
    std::string DefaultApp() const override { return "scripted"; }
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> params) override;
    void LogAppOpen() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    /// Completes a held check with `status` on a new worker thread and waits for it. False when
    /// no check is waiting.
    bool CompleteCheck(AnalyticsStatus status);
    /// Waits until every check that is not held has completed (tests that run frames faster
    /// than real time call it after each frame, so a completion is seen by the next one).
    void WaitForWorkers();
    /// Checks asked for so far.
    int checkCount() const;
    /// The thread the last check completed on.
    std::optional<std::thread::id> checkThread() const;

    std::vector<Call> calls() const;
    /// calls(), each described on its own line.
    std::string Transcript() const;
    void ClearCalls();

  private:
    void RunOnWorker(DependencyCallback done, AnalyticsStatus status, bool wait);

    AnalyticsStatus status_;
    bool holdCheck_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<DependencyCallback> held_;
    std::vector<std::thread> workers_;
    int checks_ = 0;
    std::optional<std::thread::id> checkThread_;
};

}  // namespace pb
