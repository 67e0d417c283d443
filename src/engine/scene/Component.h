#pragma once
// Base of everything attached to a GameObject.

#include <memory>
#include <string_view>
#include <unordered_map>

namespace pb {

class GameObject;
class Transform;
class Scene;
class Component;

/// Old-to-new mapping built by Instantiate, so copied components can point at the copy of an
/// object or component that belonged to the template.
class CloneMap {
public:
    void Add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    void Add(const Component* from, Component* to) { components_[from] = to; }
    /// The copy of `from`, or `from` itself when it lies outside the copied tree.
    GameObject* Map(GameObject* from) const;
    Component* Map(Component* from) const;
    template <class T>
    T* MapAs(T* from) const {
        return static_cast<T*>(Map(static_cast<Component*>(from)));
    }

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

/// A component lives as long as its GameObject (or until removed). Owned by the GameObject
/// through shared_ptr so routines and listeners can hold weak references to it.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    /// A copy takes the fields, not the attachment: it is unowned, not live, not awoken.
    Component(const Component& other)
        : std::enable_shared_from_this<Component>(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    /// The type name used in content files.
    virtual std::string_view TypeName() const = 0;
    /// A copy of this component's own fields (not yet attached); used by Instantiate.
    virtual std::shared_ptr<Component> Clone() const = 0;
    /// After a whole tree was copied: re-point references into the template at the copy.
    virtual void RemapReferences(const CloneMap& map) {}

    /// Only while attached (see attached()).
    GameObject& gameObject() const { return *owner_; }
    /// False once removed or once its object was freed while this component lived on.
    bool attached() const { return owner_ != nullptr; }
    Transform& transform() const;
    /// The scene of the owner, or null for a template that is not in a scene.
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, attached to an object that is active in the hierarchy of a scene.
    bool IsActiveAndEnabled() const { return live_; }

protected:
    /// Called once, when the component first becomes live in a scene.
    virtual void Awake() {}
    /// Called when the component becomes live (enabled, active in hierarchy, in a scene).
    virtual void OnEnable() {}
    /// Called when it stops being live.
    virtual void OnDisable() {}
    /// Called once when the component or its object is destroyed (after OnDisable).
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    void RefreshLive();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false;
};

/// Declares TypeName and Clone for a component class.
#define PB_COMPONENT(ClassName)                                                       \
public:                                                                               \
    static constexpr std::string_view kTypeName = #ClassName;                         \
    std::string_view TypeName() const override { return kTypeName; }                  \
    std::shared_ptr<::pb::Component> Clone() const override {                         \
        return std::make_shared<ClassName>(*this);                                    \
    }

}  // namespace pb
