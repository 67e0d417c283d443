/*
 * Drives the start of analytics from Update. The first Update starts a routine that polls the
 * network and then calls InitializeAnalytics, whose answer goes into AnalyticsManager's static
 * state from whatever thread it arrives on. Later Updates poll that state: a failure is logged,
 * while readiness starts a delayed HideLoading, which runs the reports.
 */
#include "game/services/AnalyticsInit.h"

#include <string>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/NetworkMonitor.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineHost.h"
#include "game/services/AnalyticsManager.h"

namespace pb {

namespace {

// Checks fall at about 2, 5 and 8 seconds and so on: a wait of 2 before each check and of 1 after
// a failed one. `self` keeps the component alive while the routine is suspended.
Routine CheckInternetConnection(std::shared_ptr<AnalyticsInit> self) {
    Engine& engine = self->scene()->engine();
    for (;;) {
        engine.log().Debug("Checking Internet Connection !");
        co_await WaitForSeconds{2};
        // Staying alive does not mean staying in the scene, so this is asked again after each
        // wait; InitializeAnalytics needs scene().
        if (!self->attached()) co_return;
        if (engine.network().Reachability() != NetworkReachability::NotReachable) {
            engine.log().Debug("Internet is Connected !");
            self->InitializeAnalytics();
            co_return;
        }
        engine.log().Debug("Internet is not Connected");
        co_await WaitForSeconds{1};
        if (!self->attached()) co_return;
    }
}

Routine HideLoadingLater(std::shared_ptr<AnalyticsInit> self, float seconds) {
    co_await WaitForSeconds{seconds};
    if (self->attached()) self->HideLoading();
}

}  // namespace

void AnalyticsInit::Awake() {
    host_ = gameObject().GetComponentShared<RoutineHost>();
    if (host_.expired()) {
        gameObject().AddComponent<RoutineHost>();
        host_ = gameObject().GetComponentShared<RoutineHost>();
    }
}

void AnalyticsInit::OnEnable() { scene()->AddUpdatable(this); }

void AnalyticsInit::OnDisable() {
    if (Scene* s = scene()) s->RemoveUpdatable(this);
}

RoutineHost* AnalyticsInit::host() { return host_.lock().get(); }

void AnalyticsInit::InitializeAnalytics() {
    AnalyticsService& service = scene()->engine().analytics();
    // Taken before the request, so that an answer arriving after ResetRun is recognised as old and
    // dropped. The callback does not capture `this`, as the component may be gone by then.
    int generation = AnalyticsManager::RunGeneration();
    service.CheckDependenciesAsync([generation, &service](AnalyticsStatus status) {
        AnalyticsManager::OnDependencyCheck(generation, status, service);
    });
}

void AnalyticsInit::HideLoading() {
    if (!isOneTime) return;
    // Cleared before the lookup, so a missing manager is reported once too.
    isOneTime = false;
    if (auto manager = AnalyticsManager::instance.lock()) {
        manager->DoAfterAnalyticsInit();
    } else {
        scene()->engine().log().Error(
            "analytics reports skipped: the scene has no AnalyticsManager");
    }
}

void AnalyticsInit::Update() {
    auto self = [this] { return std::static_pointer_cast<AnalyticsInit>(shared_from_this()); };
    if (!started_) {
        started_ = true;
        if (RoutineHost* h = host()) h->StartRoutine(CheckInternetConnection(self()));
    }
    AnalyticsStatus failure;
    // Taking a failure also clears it, so it is not logged again on the next frame.
    if (AnalyticsManager::TakeDependencyFailure(failure))
        scene()->engine().log().Error("analytics dependencies not available (status " +
                                      std::to_string(static_cast<int>(failure)) + ", " +
                                      std::string(AnalyticsStatusName(failure)) +
                                      "); analytics stay off in this run");
    if (AnalyticsManager::IsAnalyticsInited.load(std::memory_order_acquire) && showLoading) {
        // Later frames still see the ready flag set; clearing this keeps them from starting a
        // second routine.
        showLoading = false;
        scene()->engine().log().Debug("analytics ready (app " + AnalyticsManager::DefaultApp() +
                                      ")");
        if (RoutineHost* h = host()) h->StartRoutine(HideLoadingLater(self(), 3));
    }
}

}  // namespace pb
