/*
 * Keeps a list of named callbacks and runs the one that best fits the calling object. Has and
 * Invoke both go through Find, so they agree on which entry counts. Entries stay in the order they
 * were registered, and Find reads them backwards so that later ones win.
 */
#include "engine/ui/UiHandlerRegistry.h"

#include <algorithm>

namespace pb {

int UiHandlerRegistry::Register(std::string name, Handler handler, const GameObject* owner) {
    int id = nextId_++;
    std::weak_ptr<const GameObject> weakOwner;
    if (owner) weakOwner = owner->weak_from_this();
    // An empty weak pointer could mean no owner or a destroyed one; the last field tells them
    // apart.
    entries_.push_back(
        {id, std::move(name), std::move(handler), std::move(weakOwner), owner != nullptr});
    return id;
}

void UiHandlerRegistry::Unregister(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

const UiHandlerRegistry::Entry* UiHandlerRegistry::Find(std::string_view name,
                                                        const GameObject* from) const {
    for (const GameObject* o = from; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->hasOwner && it->name == name && it->owner.lock().get() == o) return &*it;
        }
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->name != name) continue;
        // Ownerless entries stay eligible; one whose owner is gone gives way to an older entry.
        if (it->hasOwner && it->owner.expired()) continue;
        return &*it;
    }
    return nullptr;
}

bool UiHandlerRegistry::Has(std::string_view name, const GameObject* from) const {
    return Find(name, from) != nullptr;
}

bool UiHandlerRegistry::Invoke(std::string_view name, const GameObject* from) const {
    const Entry* e = Find(name, from);
    if (!e) return false;
    // The handler may register or unregister others (which moves the entries).
    Handler call = e->handler;
    call();
    return true;
}

}  // namespace pb
