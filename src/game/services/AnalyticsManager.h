#pragma once
// The game's analytics: a scene component whose operations are static. It holds the readiness
// flag, the counters of this app run, the parameters waiting to be sent and the send
// operations; the start-of-app reports run in DoAfterAnalyticsInit.
//
// Operations marked "when ready" run at once when IsAnalyticsInited is true and otherwise wait
// on OnAnalyticsInitedAction until FireAnalyticsInitedAction. Everything runs on the main
// thread except the completion of the dependency check (OnDependencyCheck), which may come
// from any thread and only sets the atomic flag.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"
#include "engine/platform/AnalyticsParameter.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/NetworkMonitor.h"
#include "engine/scene/Component.h"
#include "game/services/AnalyticEventParamNames.h"

namespace pb {

class WallClock;
class DateLocale;
class Log;
class Store;

class AnalyticsManager : public Component {
    PB_COMPONENT(AnalyticsManager)
  public:
    /// The persisted date of the last day counted, as the locale's short date text.
    static constexpr std::string_view kLastPlayedKey = "LastPlayed";

    /// The first manager created in this app run.
    static std::weak_ptr<AnalyticsManager> instance;
    /// The service reported its dependencies available. Written once, false to true, perhaps
    /// from a worker thread.
    static std::atomic<bool> IsAnalyticsInited;
    static std::vector<AnalyticsParameter> listOfParams;
    static std::string currentEvent;
    static std::int32_t SessionCount;
    static std::int32_t InstallDays;
    static std::int32_t GameplayCount;
    static std::int32_t ConsecutiveDaysPlayed;
    static std::int32_t DaysSinceLastPlay;
    static Event<> OnAnalyticsInitedAction;

    /// When ready: SessionCount + 1 into its record, which waits in the pending list.
    static void SendSessionCount();
    /// The predefined app-open event, at once (neither pending nor waiting for readiness).
    static void SendAppOpen();
    /// When ready: InstallDays + 1 into its record, sent with the pending parameters.
    static void SendInstallDays();
    /// When ready: GameplayCount + 1 into its record, sent with the pending parameters.
    static void SendGameplayCount();
    /// When ready: the Internet record "on" or "off", sent at once. Nothing calls it.
    static void OnInternetStatusChanged(NetworkReachability networkReachability);
    static void SetUserProperty(std::string_view name, std::int32_t property);
    /// When ready: sets the service's user property `name`.
    static void SetUserProperty(std::string_view name, std::string_view property);
    /// When ready: the record's value becomes a parameter in the pending list; with
    /// `fireImmediate` one event named after the record goes with every pending parameter, in
    /// order, and the list empties. A null record logs "Unknown event type".
    static void LogAnalyticsEvent(AnalyticEventParamNames::EventParams* eventParams,
                                  bool fireImmediate);
    /// Stores `value` in the record (which must be of that kind) and logs it as above.
    static void LogAnalyticsEvent(AnalyticEventParamNames::EventParams* eventParams,
                                  std::int32_t value, bool fireImmediate);
    static void LogAnalyticsEvent(AnalyticEventParamNames::EventParams* eventParams,
                                  std::string_view value, bool fireImmediate);
    static void LogAnalyticsEvent(AnalyticEventParamNames::EventParams* eventParams, float value,
                                  bool fireImmediate);
    /// Runs the actions waiting for readiness, then removes each of them.
    static void FireAnalyticsInitedAction();

    /// The start-of-app reports: session count, app open, the day count and "LastPlayed".
    void DoAfterAnalyticsInit();

    /// The tag of this app run; a dependency check begun in an earlier run is ignored.
    static int RunGeneration();
    /// Completion of the dependency check begun in run `generation` (any thread): Available
    /// sets IsAnalyticsInited and keeps the service's app; any other status is kept for the
    /// main thread to report (TakeDependencyFailure).
    static void OnDependencyCheck(int generation, AnalyticsStatus status,
                                  const AnalyticsService& service);
    /// A failed status not yet reported, once. Main thread.
    static bool TakeDependencyFailure(AnalyticsStatus& status);
    /// The app object the service gave when it became ready ("" before).
    static std::string DefaultApp();
    /// Clears the state of the run: counters, flag, pending list and actions, records.
    static void ResetRun();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    struct Services {
        AnalyticsService* analytics = nullptr;
        Store* store = nullptr;
        const WallClock* clock = nullptr;
        const DateLocale* locale = nullptr;
        Log* log = nullptr;
    };
    static Services services_;
    static void WhenReady(std::function<void()> operation);
    static void LogError(std::string_view text);

    static std::mutex completionMutex_;
    static std::atomic<int> generation_;
    static std::atomic<int> failure_;
    static std::string defaultApp_;
    static std::vector<std::unique_ptr<char>> pendingKeys_;
};

}  // namespace pb
