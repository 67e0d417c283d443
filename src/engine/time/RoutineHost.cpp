#include "engine/time/RoutineHost.h"

#include "engine/scene/Scene.h"
#include "engine/time/RoutineScheduler.h"

namespace pb {

RoutineHost::~RoutineHost() {
    destroyed_ = true;
    StopAllRoutines();
}

bool RoutineHost::StartRoutine(Routine routine) {
    // Checked first: a destroyed host may outlive its object, and then scene() is not safe.
    if (destroyed_) return false;
    Scene* s = scene();
    if (!s) return false;
    if (!scheduler_) scheduler_ = &s->Service<RoutineScheduler>();
    scheduler_->Start(*this, std::move(routine));
    return true;
}

void RoutineHost::StopAllRoutines() {
    if (scheduler_) scheduler_->StopAll(*this);
}

int RoutineHost::RoutineCount() const { return scheduler_ ? scheduler_->Count(*this) : 0; }

void RoutineHost::OnDisable() {
    // Scene::Destroy switches the object off at once and frees it at the end of the frame;
    // its routines end now.
    if (gameObject().destroyed()) OnDestroy();
}

void RoutineHost::OnDestroy() {
    destroyed_ = true;
    StopAllRoutines();
}

}  // namespace pb
