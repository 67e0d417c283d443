#pragma once
// The component that timed routines run on.

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace pb {

class RoutineScheduler;

/// Routines started here run until they end or until this host is destroyed (with its object,
/// which counts from Scene::Destroy on, by RemoveComponent, or with the scene); then their
/// frames are destroyed and they never resume. Switching the host or its object off does not
/// pause them. The game's routine host derives from this class.
class RoutineHost : public Component {
    PB_COMPONENT(RoutineHost)
  public:
    RoutineHost() = default;
    /// A copy (Instantiate) starts with no routines.
    RoutineHost(const RoutineHost& other) : Component(other) {}
    ~RoutineHost() override;

    /// Runs `routine` at once up to its first wait, then from the frame loop. Returns false,
    /// and frees the routine unrun, when this host is not in a scene or was destroyed.
    bool StartRoutine(Routine routine);
    /// Ends every routine of this host (see RoutineScheduler::StopAll).
    void StopAllRoutines();
    /// Routines of this host that have not ended.
    int RoutineCount() const;

  protected:
    void OnDisable() final;
    void OnDestroy() final;

  private:
    friend class RoutineScheduler;
    RoutineScheduler* scheduler_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace pb
