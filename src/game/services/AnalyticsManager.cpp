/*
 * Gathers analytics parameters and sends them as events, holding back what is asked for before the
 * service is ready. Apart from SendAppOpen, the senders go through WhenReady, which runs an
 * operation now or queues it for FireAnalyticsInitedAction. OnDependencyCheck sets readiness,
 * possibly on another thread, so what it shares with the main thread is atomic or guarded by
 * completionMutex_. The state is static and belongs to one run, from the first manager's Awake to
 * its OnDestroy; ResetRun clears it at both ends.
 */
#include "game/services/AnalyticsManager.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/platform/DateLocale.h"
#include "engine/platform/Log.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"

namespace pb {

using Names = AnalyticEventParamNames;

std::weak_ptr<AnalyticsManager> AnalyticsManager::instance;
std::atomic<bool> AnalyticsManager::IsAnalyticsInited{false};
std::vector<AnalyticsParameter> AnalyticsManager::listOfParams;
std::string AnalyticsManager::currentEvent;
std::int32_t AnalyticsManager::SessionCount = 0;
std::int32_t AnalyticsManager::InstallDays = 0;
std::int32_t AnalyticsManager::GameplayCount = 0;
std::int32_t AnalyticsManager::ConsecutiveDaysPlayed = 0;
std::int32_t AnalyticsManager::DaysSinceLastPlay = 0;
Event<> AnalyticsManager::OnAnalyticsInitedAction;
AnalyticsManager::Services AnalyticsManager::services_;
std::mutex AnalyticsManager::completionMutex_;
std::atomic<int> AnalyticsManager::generation_{0};
std::atomic<int> AnalyticsManager::failure_{-1};
std::string AnalyticsManager::defaultApp_;
// Each char serves only for its address, a listener key that no other living key can share.
std::vector<std::unique_ptr<char>> AnalyticsManager::pendingKeys_;

void AnalyticsManager::Awake() {
    // The first manager owns the run; a second one leaves the shared state alone, and its
    // OnDestroy resets nothing.
    if (!instance.expired()) return;
    // Must come before the two assignments below, which it would otherwise undo.
    ResetRun();
    instance = std::static_pointer_cast<AnalyticsManager>(shared_from_this());
    Engine& engine = scene()->engine();
    services_ = {&engine.analytics(), &engine.store(), &engine.clock(), &engine.dateLocale(),
                 &engine.log()};
}

void AnalyticsManager::OnDestroy() {
    // The run ends with the scene of its manager; the next scene starts afresh.
    if (instance.lock().get() == this) ResetRun();
}

void AnalyticsManager::ResetRun() {
    {
        // An answer from another thread either completes before this block and is wiped by it, or
        // waits and then finds a newer generation. OnDependencyCheck does not touch the statics
        // reset after the block, so they need no lock.
        std::lock_guard lock(completionMutex_);
        generation_.fetch_add(1);
        IsAnalyticsInited.store(false);
        failure_.store(-1);
        defaultApp_.clear();
    }
    instance.reset();
    services_ = {};
    listOfParams.clear();
    currentEvent.clear();
    SessionCount = InstallDays = GameplayCount = ConsecutiveDaysPlayed = DaysSinceLastPlay = 0;
    OnAnalyticsInitedAction.ResetToDefault();
    // Freed after the event has dropped its listeners, so that no listener is left under an
    // address a new key could get.
    pendingKeys_.clear();
    Names::ResetValues();
}

int AnalyticsManager::RunGeneration() { return generation_.load(); }

void AnalyticsManager::OnDependencyCheck(int generation, AnalyticsStatus status,
                                         const AnalyticsService& service) {
    std::string app = status == AnalyticsStatus::Available ? service.DefaultApp() : "";
    std::lock_guard lock(completionMutex_);
    // Starting from 0, the first manager's Awake makes the generation 1 and its OnDestroy makes it
    // 2, so a late answer to a request made with 1 is ignored.
    if (generation != generation_.load()) return;
    if (status != AnalyticsStatus::Available) {
        failure_.store(static_cast<int>(status));
        return;
    }
    defaultApp_ = std::move(app);
    // Release: the main thread that sees the flag also sees the app.
    IsAnalyticsInited.store(true, std::memory_order_release);
}

bool AnalyticsManager::TakeDependencyFailure(AnalyticsStatus& status) {
    // Reads and clears in one atomic step, so a failure stored meanwhile by another thread is not
    // lost; -1 stands for none.
    int failure = failure_.exchange(-1);
    if (failure < 0) return false;
    status = static_cast<AnalyticsStatus>(failure);
    return true;
}

std::string AnalyticsManager::DefaultApp() {
    std::lock_guard lock(completionMutex_);
    return defaultApp_;
}

void AnalyticsManager::LogError(std::string_view text) {
    if (services_.log) services_.log->Error(text);
}

void AnalyticsManager::WhenReady(std::function<void()> operation) {
    if (IsAnalyticsInited.load(std::memory_order_acquire)) {
        operation();
        return;
    }
    pendingKeys_.push_back(std::make_unique<char>());
    OnAnalyticsInitedAction.Add(pendingKeys_.back().get(), std::move(operation));
}

void AnalyticsManager::FireAnalyticsInitedAction() {
    std::vector<std::unique_ptr<char>> keys;
    // Taking the keys first leaves pendingKeys_ empty for operations queued during Raise, so their
    // keys survive the removal below.
    keys.swap(pendingKeys_);
    OnAnalyticsInitedAction.Raise();
    // Actions added while they ran wait for the next call.
    for (const auto& key : keys) OnAnalyticsInitedAction.Remove(key.get());
}

void AnalyticsManager::SendSessionCount() {
    WhenReady([] {
        SessionCount += 1;
        Names::SessionCount.Value = SessionCount;
        // Not sent yet: the parameter stays in listOfParams and leaves with the next immediate
        // event. An install_day event sent right after the first session count carries both count
        // 1 and day_count 1.
        LogAnalyticsEvent(&Names::SessionCount, false);
    });
}

void AnalyticsManager::SendAppOpen() {
    if (services_.analytics) services_.analytics->LogAppOpen();
}

void AnalyticsManager::SendInstallDays() {
    WhenReady([] {
        InstallDays += 1;
        Names::InstallDays.Value = InstallDays;
        LogAnalyticsEvent(&Names::InstallDays, true);
    });
}

void AnalyticsManager::SendGameplayCount() {
    WhenReady([] {
        GameplayCount += 1;
        Names::GameplayCount.Value = GameplayCount;
        LogAnalyticsEvent(&Names::GameplayCount, true);
    });
}

void AnalyticsManager::OnInternetStatusChanged(NetworkReachability networkReachability) {
    WhenReady([networkReachability] {
        Names::Internet.Value =
            networkReachability == NetworkReachability::NotReachable ? "off" : "on";
        LogAnalyticsEvent(&Names::Internet, true);
    });
}

void AnalyticsManager::SetUserProperty(std::string_view name, std::int32_t property) {
    SetUserProperty(name, std::to_string(property));
}

void AnalyticsManager::SetUserProperty(std::string_view name, std::string_view property) {
    // The views may point at text that is gone when a queued operation runs, so both are copied
    // into the closure.
    WhenReady([name = std::string(name), property = std::string(property)] {
        if (services_.analytics) services_.analytics->SetUserProperty(name, property);
    });
}

void AnalyticsManager::LogAnalyticsEvent(Names::EventParams* eventParams, bool fireImmediate) {
    // Only the pointer is kept, and the value is read when the operation runs, so a record must
    // live until then; those of the static table do.
    WhenReady([eventParams, fireImmediate] {
        // dynamic_cast gives null for a null pointer, so a null record falls through to the error
        // and is stopped by the check after it.
        if (auto* i = dynamic_cast<Names::EventParamsInt*>(eventParams)) {
            listOfParams.push_back(AnalyticsParameter::Integer(i->ParameterName, i->Value));
        } else if (auto* s = dynamic_cast<Names::EventParamsString*>(eventParams)) {
            listOfParams.push_back(AnalyticsParameter::Text(s->ParameterName, s->Value));
        } else if (auto* f = dynamic_cast<Names::EventParamsFloat*>(eventParams)) {
            listOfParams.push_back(AnalyticsParameter::Real(f->ParameterName, f->Value));
        } else {
            LogError("Unknown event type");
        }
        if (!fireImmediate || !eventParams) return;
        currentEvent = eventParams->EventName;
        if (services_.analytics) services_.analytics->LogEvent(currentEvent, listOfParams);
        currentEvent.clear();
        listOfParams.clear();
    });
}

void AnalyticsManager::LogAnalyticsEvent(Names::EventParams* eventParams, std::int32_t value,
                                         bool fireImmediate) {
    // A null record and one of another kind both fail here, before any value changes; the text and
    // float overloads work the same way.
    auto* record = dynamic_cast<Names::EventParamsInt*>(eventParams);
    if (!record) {
        LogError("LogAnalyticsEvent: " + (eventParams ? eventParams->EventName : "no record") +
                 " does not hold an integer");
        return;
    }
    record->Value = value;
    LogAnalyticsEvent(eventParams, fireImmediate);
}

void AnalyticsManager::LogAnalyticsEvent(Names::EventParams* eventParams, std::string_view value,
                                         bool fireImmediate) {
    auto* record = dynamic_cast<Names::EventParamsString*>(eventParams);
    if (!record) {
        LogError("LogAnalyticsEvent: " + (eventParams ? eventParams->EventName : "no record") +
                 " does not hold a text");
        return;
    }
    record->Value = std::string(value);
    LogAnalyticsEvent(eventParams, fireImmediate);
}

void AnalyticsManager::LogAnalyticsEvent(Names::EventParams* eventParams, float value,
                                         bool fireImmediate) {
    auto* record = dynamic_cast<Names::EventParamsFloat*>(eventParams);
    if (!record) {
        LogError("LogAnalyticsEvent: " + (eventParams ? eventParams->EventName : "no record") +
                 " does not hold a number");
        return;
    }
    record->Value = value;
    LogAnalyticsEvent(eventParams, fireImmediate);
}

void AnalyticsManager::DoAfterAnalyticsInit() {
    using namespace std::chrono;
    SendSessionCount();
    SendAppOpen();
    // SendSessionCount has to come first: with analytics ready it raises SessionCount at once, and
    // the new count is what is passed here.
    SetUserProperty("session_count", SessionCount);
    if (!services_.store || !services_.clock || !services_.locale) return;

    // A missing or unreadable date counts as the earliest one: 1 January of year 1.
    local_days last = local_days{year{1} / January / 1};
    std::string stored = services_.store->GetString(kLastPlayedKey);
    if (auto date = services_.locale->ParseShortDate(stored)) last = local_days{*date};

    local_seconds now = services_.clock->LocalNow();
    // `last` is a midnight, so this counts calendar days: from 10 May, 23:00 the same day gives 0
    // and 00:05 on 11 May gives 1. A clock set back gives 0 or less, which takes the branch below
    // and leaves the stored date as it is.
    auto days = duration_cast<std::chrono::days>(now - local_seconds{last}).count();
    if (days < 1) {
        SendGameplayCount();
        return;
    }
    SendInstallDays();
    if (days == 1) {
        ConsecutiveDaysPlayed += 1;
        SetUserProperty("consec_days_played", ConsecutiveDaysPlayed);
    } else {
        // Without a readable date the gap runs from year 1, which is 730485 days on 1 January 2001
        // and fits the 32-bit field.
        DaysSinceLastPlay = static_cast<std::int32_t>(days);
        SetUserProperty("days_since_lastplay", DaysSinceLastPlay);
    }
    // floor drops the time of day, so 14:30 on 11 May is stored as 11 May.
    year_month_day today{floor<std::chrono::days>(now)};
    // A write the file cannot take now is kept by the store and reported there.
    services_.store->SetString(kLastPlayedKey, services_.locale->ShortDate(today));
}

}  // namespace pb
