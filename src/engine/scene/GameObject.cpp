/*
 * Keeps the objects of a tree and their components in step. An object caches whether it is active
 * in the hierarchy, and its components derive their live state from that cache. SetActive changes
 * the object's own flag, then RefreshHierarchy recomputes the cache downwards and lets components
 * fire their callbacks. SetScene and MarkDestroyed only write state down the tree, so
 * RefreshHierarchy must run afterwards for the cache to follow.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace pb {

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    return std::make_shared<GameObject>(std::move(name));
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // A child held elsewhere can outlive this object, so its raw parent pointer is cleared.
    for (auto& child : transform_.children_) child->transform_.parent_ = nullptr;
    // A component kept alive elsewhere must not point at this freed object.
    for (auto& c : components_) c->owner_ = nullptr;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshHierarchy();
}

Component& GameObject::Attach(std::shared_ptr<Component> component) {
    Component& ref = *component;
    ref.owner_ = this;
    components_.push_back(std::move(component));
    ref.RefreshLive();
    return ref;
}

void GameObject::RemoveComponent(Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](auto& c) { return c.get() == &component; });
    if (it == components_.end()) return;
    // Keeps the component alive through the callbacks and the erase; owner_ is still written after
    // that.
    std::shared_ptr<Component> keep = *it;
    if (keep->live_) {
        keep->live_ = false;
        keep->OnDisable();
    }
    if (keep->awoken_) keep->OnDestroy();
    // Searched again, since a callback may have attached components and invalidated the first
    // iterator.
    components_.erase(std::find(components_.begin(), components_.end(), keep));
    keep->owner_ = nullptr;
}

std::string GameObject::Path() const {
    std::string path = name_;
    // For C under B under A this builds "C", "B/C", "A/B/C".
    for (const Transform* p = transform_.parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

const std::string& GameObject::SourceFile() const {
    for (const GameObject* o = this; o;
         o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
        if (!o->sourceFile_.empty()) return o->sourceFile_;
    return sourceFile_;
}

void GameObject::RefreshHierarchy() {
    const Transform* parent = transform_.parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    bool now = activeSelf_ && parentActive && scene_ != nullptr && !destroyed_;
    // Stored before the loops, because components and children read it while refreshing.
    activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        std::shared_ptr<Component> c = components_[i];
        c->RefreshLive();
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        std::shared_ptr<GameObject> child = transform_.children_[i];
        child->RefreshHierarchy();
    }
}

void GameObject::SetScene(Scene* scene) {
    scene_ = scene;
    for (auto& child : transform_.children_) child->SetScene(scene);
}

void GameObject::MarkDestroyed() {
    destroyed_ = true;
    for (auto& child : transform_.children_) child->MarkDestroyed();
}

}  // namespace pb
