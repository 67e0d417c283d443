#pragma once
// The live object tree of one scene and the scene-lifetime subsystems (physics world,
// tweens, routines, render lists...) that components register with.

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"

namespace pb {

class Engine;

/// Base of a scene subsystem created on first use through Scene::Service<T>().
class SceneService {
  public:
    virtual ~SceneService() = default;
};

/// A component that the frame loop calls once per frame (step 4 of the frame, after the tick
/// hooks). Registered while it is live.
class Updatable {
  public:
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

class Scene {
  public:
    explicit Scene(Engine& engine);
    /// Destroys every object (OnDisable, OnDestroy), then the services in reverse creation order.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }

    /// A new empty object under `parent` (null: a root), active.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Puts a free object tree into this scene under `parent` (null: a root).
    GameObject& Adopt(std::shared_ptr<GameObject> object, Transform* parent = nullptr);
    /// A deep copy of `original` (a template or a scene object), components included, placed
    /// under `parent` (null: a root) keeping its local transform values.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    /// A deep copy that is not in any scene (a template made from a template).
    static std::shared_ptr<GameObject> CloneTree(const GameObject& original);

    /// Destroys the object and its subtree at the end of the frame; it is switched off now.
    void Destroy(GameObject& object);
    /// Destroys it at once. Not allowed while the object's own component is running a callback
    /// that uses it afterwards.
    void DestroyImmediate(GameObject& object);
    /// Removes the objects that Destroy marked (called by the frame loop).
    void FlushDestroyed();

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    /// The scene file it was loaded from (for error messages); empty when built in code.
    const std::string& sourceFile() const { return sourceFile_; }
    void SetSourceFile(std::string file) { sourceFile_ = std::move(file); }
    /// Object by path from a root: "Canvas/HUD/Level". Null when absent.
    GameObject* Find(std::string_view path) const;
    /// First object with the name anywhere in the scene (depth-first from the roots).
    GameObject* FindDeep(std::string_view name) const;

    /// The scene subsystem of type T, created on first use with T(Scene&).
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        services_.emplace(std::type_index(typeid(T)), owned.get());
        serviceOrder_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Per-frame components: registered in OnEnable, removed in OnDisable.
    void AddUpdatable(Updatable* u);
    void RemoveUpdatable(Updatable* u);
    /// Calls Update on every registered component, in registration order.
    void UpdateComponents();

    /// Called when the scene ends, before objects are destroyed (the game's dispose hooks).
    std::vector<std::function<void()>>& onTeardown() { return onTeardown_; }

  private:
    friend class Transform;
    friend class GameObject;

    void DestroyTree(GameObject& object);
    void DetachFromParent(GameObject& object);

    Engine& engine_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::string sourceFile_;
    std::vector<std::shared_ptr<GameObject>> pendingDestroy_;
    std::unordered_map<std::type_index, SceneService*> services_;
    std::vector<std::unique_ptr<SceneService>> serviceOrder_;
    std::vector<Updatable*> updatables_;
    std::vector<Updatable*> updateScratch_;
    std::vector<std::function<void()>> onTeardown_;
    bool tearingDown_ = false;
};

}  // namespace pb
