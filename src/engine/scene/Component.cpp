/*
 * Combines the enabled flag, the owner and the owner's state into one live flag, and fires the
 * callbacks when that flag flips. Clone lookups hand back the given pointer when it was never
 * added.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"

namespace pb {

GameObject* CloneMap::Map(GameObject* from) const {
    if (!from) return nullptr;
    auto it = objects_.find(from);
    return it == objects_.end() ? from : it->second;
}

Component* CloneMap::Map(Component* from) const {
    if (!from) return nullptr;
    auto it = components_.find(from);
    return it == components_.end() ? from : it->second;
}

Transform& Component::transform() const { return owner_->transform(); }

Scene* Component::scene() const { return owner_ ? owner_->scene() : nullptr; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshLive();
}

void Component::RefreshLive() {
    bool shouldLive = enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
    if (shouldLive == live_) return;
    // Set before the callbacks, so a nested RefreshLive compares against the new state and returns
    // early if nothing else changed.
    live_ = shouldLive;
    if (live_) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have switched the object off again.
        if (live_) OnEnable();
    } else {
        OnDisable();
    }
}

}  // namespace pb
