/*
 * Looks entries up by id; one killed during an advance stays listed until the pass ends, hence the
 * killed test.
 */
#include "engine/time/Tween.h"

#include "engine/time/TweenManager.h"

namespace pb {

void Tween::Kill() {
    if (TweenManager* m = Manager()) m->Kill(id_);
}

bool Tween::IsActive() const {
    const TweenManager* m = Manager();
    if (!m) return false;
    const auto* entry = m->Find(id_);
    return entry && !entry->killed;
}

}  // namespace pb
