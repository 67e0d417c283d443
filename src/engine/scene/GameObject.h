#pragma once
// A named node of the scene: a transform, ordered children and components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace pb {

class Scene;

/// Owned by its parent's transform, or by the scene for a root, or by whoever holds a
/// template. Hold it by weak_ptr anywhere else.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    /// A free object (a template): in no scene until Instantiate copies it, or AttachToScene.
    static std::shared_ptr<GameObject> Create(std::string name);

    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents, and in a scene.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool destroyed() const { return destroyed_; }

    /// Attaches a component; it becomes live at once when this object is active in a scene.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Attach(std::shared_ptr<Component> component);
    /// Destroys a component at once (OnDisable, OnDestroy, then removal).
    void RemoveComponent(Component& component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::shared_ptr<T> GetComponentShared() const {
        for (auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// First component of type T on this object or below it (depth-first, pre-order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : transform_.children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// All components of type T on this object and below, pre-order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (auto& child : transform_.children_)
            child->GetComponentsInChildren(out, includeInactive);
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    /// Path of names from the root, "A/B/C".
    std::string Path() const;
    /// The content file this object was built from (its own, or the nearest parent's that has
    /// one; copies keep it); empty for objects made in code.
    const std::string& SourceFile() const;
    void SetSourceFile(std::string file) { sourceFile_ = std::move(file); }
    /// The file set on this object itself (empty when it takes its parent's).
    const std::string& ownSourceFile() const { return sourceFile_; }

  private:
    friend class Transform;
    friend class Scene;
    friend class Component;

    /// Recomputes activeInHierarchy below this object and fires enable/disable.
    void RefreshHierarchy();
    void SetScene(Scene* scene);
    void MarkDestroyed();

    std::string name_;
    std::string sourceFile_;
    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
};

}  // namespace pb
