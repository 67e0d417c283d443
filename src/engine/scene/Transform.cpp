/*
 * Turns local position, rotation and scale into world values by walking up the parent links, and
 * edits and searches the tree those links form. World values are computed on demand and not
 * stored, so a change to a parent shows at once in its descendants. A parent holds its children by
 * shared pointer and the scene holds the roots, while parent_ and owner_ are plain pointers back.
 * SetParent has to keep both directions in step before the object hears of a new scene.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace pb {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return (parent_->rotation() * localRotation_).Normalized();
}

void Transform::SetRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vec3::Scale(parent_->lossyScale(), localScale_);
}

// Scale, then rotation, then offset, then the same in the parent. With scale 2, no rotation and
// position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root downwards: the (7, 0, 0) of the example there gives (7 - 1)
// / 2 = 3 on x.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    // An axis scaled to 0 has no inverse; it yields 0 so that no infinity or NaN gets into stored
    // positions.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform::GetChild");
    return children_[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        if (Scene* s = owner_->scene()) {
            auto& roots = s->roots();
            for (size_t i = 0; i < roots.size(); ++i)
                if (roots[i].get() == owner_) return static_cast<int>(i);
        }
        return 0;
    }
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == owner_; });
    if (it == sib.end()) return;
    auto self = *it;
    sib.erase(it);
    // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A, C].
    // The upper bound is the shortened size, which appends.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
}

void Transform::EraseChild(std::vector<std::shared_ptr<GameObject>>& list,
                           const GameObject& object) {
    // From the back: objects leave mostly in the reverse order they came (teardown, a scene
    // moved out of its holder), so this is constant time where a forward scan is linear.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](auto& c) { return c.get() == &object; });
    // A reverse iterator's base() points one element past the one it refers to, so it is advanced
    // by one first.
    if (it != list.rend()) list.erase(std::next(it).base());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        throw std::logic_error("Transform::SetParent: would make a cycle");
    }
    // Must be read before parent_ changes, or they would be computed against the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    GameObject& self = *owner_;
    // The list entry erased below may be the last owner; without this reference the object could
    // die in mid-move.
    std::shared_ptr<GameObject> keep = self.shared_from_this();
    Scene* oldScene = self.scene();
    if (parent_) {
        EraseChild(parent_->children_, self);
    } else if (oldScene) {
        oldScene->DetachFromParent(self);
    }
    parent_ = parent;
    Scene* newScene = parent ? parent->gameObject().scene() : oldScene;
    if (parent) {
        parent->children_.push_back(keep);
    } else if (newScene) {
        newScene->roots_.push_back(keep);
    }
    // The setters convert through parent_, so they have to run after it is reassigned.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    if (newScene != oldScene) self.SetScene(newScene);
    self.RefreshHierarchy();
}

// Takes the first child whose name matches at each level and does not go back to try a later
// sibling of the same name. An empty path gives null.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* cur = this;
    while (!nameOrPath.empty()) {
        size_t slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& c : cur->children_) {
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (auto& c : children_)
        if (c->name() == name) return &c->transform();
    for (auto& c : children_)
        if (Transform* t = c->transform().FindDeep(name)) return t;
    return nullptr;
}

// Counts the transform itself as its own child, since the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace pb
