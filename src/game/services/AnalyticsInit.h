#pragma once
// Starts analytics: waits for a network (checking every 3 s), has the analytics service check
// its dependencies, and 3 s after the service is ready runs the start-of-app reports on
// AnalyticsManager::instance, once per run.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class RoutineHost;

/// Put it on an object that stays active for the whole scene, beside AnalyticsManager. It runs
/// its routines on a RoutineHost of the same object (added when there is none).
class AnalyticsInit : public Component, public Updatable {
    PB_COMPONENT(AnalyticsInit)
  public:
    AnalyticsInit() = default;
    AnalyticsInit(const AnalyticsInit& other)
        : Component(other),
          Updatable(other),
          showLoading(other.showLoading),
          isOneTime(other.isOneTime) {}

    bool showLoading = true;
    bool isOneTime = true;

    /// Asks the service to check its dependencies; its answer (any thread) sets
    /// AnalyticsManager::IsAnalyticsInited.
    void InitializeAnalytics();
    /// The reports, once per run.
    void HideLoading();

    /// The first call starts the connection check; then it watches for readiness.
    void Update() override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    RoutineHost* host();
    bool started_ = false;
    std::weak_ptr<RoutineHost> host_;
};

}  // namespace pb
