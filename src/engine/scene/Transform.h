#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace pb {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local space (relative to the parent).
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    // World space.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    /// Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (null: to the scene root). With worldPositionStays the
    /// world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Direct child by name, or a path "A/B/C" of direct children; null when absent.
    Transform* Find(std::string_view nameOrPath) const;
    /// Depth-first search below this transform (children before grandchildren of each child).
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    Transform& root();

  private:
    friend class GameObject;
    friend class Scene;
    /// Removes `object` from a list of children (or roots), searching from the back.
    static void EraseChild(std::vector<std::shared_ptr<GameObject>>& list,
                           const GameObject& object);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace pb
