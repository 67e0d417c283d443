/*
 * Owns a scene's objects and services and runs its component updates. Root objects are held in a
 * list and children by their parent's transform; Adopt puts an object in and DetachFromParent
 * takes it out. Destroy switches an object off at once and queues it, and FlushDestroyed ends it
 * later through DestroyTree, which immediate destruction and teardown share. Cloning copies a free
 * tree and redirects its references before Instantiate adopts it.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace pb {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    tearingDown_ = true;
    for (auto& hook : onTeardown_) hook();
    onTeardown_.clear();
    // Roots in reverse order, each subtree switched off and destroyed.
    while (!roots_.empty()) {
        std::shared_ptr<GameObject> root = roots_.back();
        DestroyTree(*root);
        // DestroyTree normally takes the root off the list itself. Popping without this test would
        // drop the next root without its OnDestroy.
        if (!roots_.empty() && roots_.back() == root) roots_.pop_back();
    }
    pendingDestroy_.clear();
    // Services may refer to earlier services: destroy in reverse creation order.
    while (!serviceOrder_.empty()) {
        // Taken out of both containers before reset(), so the destructor runs when the scene no
        // longer lists the service.
        auto owned = std::move(serviceOrder_.back());
        serviceOrder_.pop_back();
        for (auto it = services_.begin(); it != services_.end(); ++it) {
            if (it->second == owned.get()) {
                services_.erase(it);
                break;
            }
        }
        owned.reset();
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    return Adopt(GameObject::Create(std::move(name)), parent);
}

GameObject& Scene::Adopt(std::shared_ptr<GameObject> object, Transform* parent) {
    // Taken before the move empties `object`. The object must be free: nothing here removes it
    // from an earlier parent or root list. The refresh comes last, when parent, owner and scene
    // are set.
    GameObject& ref = *object;
    ref.transform_.parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    ref.SetScene(this);
    ref.RefreshHierarchy();
    return ref;
}

namespace {

std::shared_ptr<GameObject> CopyTree(const GameObject& src, CloneMap& map,
                                     std::vector<std::pair<const Component*, Component*>>& comps) {
    auto copy = GameObject::Create(src.name());
    copy->SetActive(src.activeSelf());
    if (!src.ownSourceFile().empty()) copy->SetSourceFile(src.ownSourceFile());
    Transform& t = copy->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    map.Add(&src, copy.get());
    for (auto& c : src.components()) {
        std::shared_ptr<Component> cc = c->Clone();
        cc->SetEnabled(c->enabled());
        comps.emplace_back(c.get(), cc.get());
        map.Add(c.get(), cc.get());
        copy->Attach(std::move(cc));  // not in a scene yet: stays dormant
    }
    for (int i = 0; i < src.transform().childCount(); ++i) {
        const GameObject& child = src.transform().GetChild(i).gameObject();
        auto cc = CopyTree(child, map, comps);
        // Free objects: link directly without scene bookkeeping.
        cc->transform().SetParent(&copy->transform(), false);
    }
    return copy;
}

}  // namespace

std::shared_ptr<GameObject> Scene::CloneTree(const GameObject& original) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    auto copy = CopyTree(original, map, comps);
    // The copy's root also keeps the file of a parent it leaves behind.
    copy->SetSourceFile(original.SourceFile());
    // A second pass, once the map is complete: a component may refer to an object that was copied
    // after it.
    for (auto& [from, to] : comps) to->RemapReferences(map);
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    return Adopt(CloneTree(original), parent);
}

void Scene::DetachFromParent(GameObject& object) {
    Transform* parent = object.transform_.parent_;
    if (parent) {
        Transform::EraseChild(parent->children_, object);
        object.transform_.parent_ = nullptr;
    } else {
        Transform::EraseChild(roots_, object);
    }
}

void Scene::Destroy(GameObject& object) {
    // A second call is ignored, so Destroy queues an object once. It stays in the tree until the
    // flush.
    if (object.destroyed()) return;
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    object.MarkDestroyed();
    object.RefreshHierarchy();  // switches every component off now
    pendingDestroy_.push_back(std::move(keep));
}

void Scene::DestroyImmediate(GameObject& object) {
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    DestroyTree(object);
}

void Scene::DestroyTree(GameObject& object) {
    // Detaching drops the owner's reference, and SetScene at the end still needs the object.
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    if (!object.destroyed()) {
        object.MarkDestroyed();
        object.RefreshHierarchy();
    }
    // OnDestroy children first, then the object itself.
    struct Walk {
        static void Run(GameObject& o) {
            for (int i = 0; i < o.transform().childCount(); ++i)
                Run(o.transform().GetChild(i).gameObject());
            for (auto& c : o.components()) {
                // A component that has not awoken gets no OnDestroy. The flag is cleared before
                // the call, so a second walk over the object does not repeat it.
                if (c->awoken_) {
                    c->awoken_ = false;
                    c->OnDestroy();
                }
            }
        }
    };
    Walk::Run(object);
    DetachFromParent(object);
    object.SetScene(nullptr);
}

void Scene::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        // Popped before it is destroyed, because an OnDestroy may queue more objects; the loop
        // takes those in the same flush, newest first.
        std::shared_ptr<GameObject> o = std::move(pendingDestroy_.back());
        pendingDestroy_.pop_back();
        DestroyTree(*o);
    }
}

GameObject* Scene::Find(std::string_view path) const {
    // "Hud/Score/Text" looks for a root Hud, then for "Score/Text" below it. Roots may share a
    // name, so a miss goes on to the next one.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindDeep(std::string_view name) const {
    // Roots are compared first: a root of that name wins over a deeper match under an earlier
    // root.
    for (auto& r : roots_)
        if (r->name() == name) return r.get();
    for (auto& r : roots_)
        if (Transform* t = r->transform().FindDeep(name)) return &t->gameObject();
    return nullptr;
}

void Scene::AddUpdatable(Updatable* u) { updatables_.push_back(u); }

void Scene::RemoveUpdatable(Updatable* u) {
    std::erase(updatables_, u);
    // Nulled instead of erased: erasing would shift the entries under a running UpdateComponents
    // and make it skip one.
    std::replace(updateScratch_.begin(), updateScratch_.end(), u, static_cast<Updatable*>(nullptr));
}

void Scene::UpdateComponents() {
    // With room to spare: components added later seldom grow it again.
    constexpr size_t kMinScratch = 256;
    // The loop runs over a copy, since an Update may add or remove updatables: added ones wait for
    // the next call, removed ones turn null. When it must grow, 300 entries reserve 600 and 10
    // reserve 256.
    if (updateScratch_.capacity() < updatables_.size())
        updateScratch_.reserve(std::max(kMinScratch, 2 * updatables_.size()));
    updateScratch_.assign(updatables_.begin(), updatables_.end());
    for (size_t i = 0; i < updateScratch_.size(); ++i) {
        if (Updatable* u = updateScratch_[i]) u->Update();
    }
    updateScratch_.clear();
}

}  // namespace pb
