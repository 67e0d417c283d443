/*
 * Builds trees of game objects from JSON nodes, recursing through children and included files.
 * Each load resets the depth and object counters, builds with one shared LoadContext and runs its
 * links once the whole tree stands. A prefab comes back as a free tree, while scene objects gather
 * under a temporary holder and enter the scene only after build and links have succeeded. The
 * counters are mutable members, so a loader must handle one load at a time.
 */
#include "engine/scene/PrefabLoader.h"

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace pb {

namespace {
constexpr int kMaxIncludeDepth = 16;

/// Counts one level of nesting while it lives.
class DepthGuard {
  public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    int& depth_;
};
}  // namespace

std::shared_ptr<GameObject> PrefabLoader::BuildInclude(const JsonReader& node,
                                                       LoadContext& ctx) const {
    // Rotation, scale, components and children come from the included root alone; giving them here
    // is refused.
    node.ExpectOnlyKeys({"include", "name", "position", "active"});
    std::string file = node.String("include");
    // Sixteen includes may be open inside one another and the next is refused, which also stops a
    // file that includes itself.
    if (includeDepth_ >= kMaxIncludeDepth)
        node.FailAt("include", "includes nested too deeply (a cycle?)");
    std::optional<JsonReader> doc = engine_.resources().LoadAssetDocument(file);
    if (!doc) node.FailAt("include", "cannot read \"" + file + "\"");
    ++includeDepth_;
    std::shared_ptr<GameObject> object;
    try {
        // The included root passes through BuildNode again, so an include takes two steps of depth
        // and two of the object count. includeDepth_ is lowered on a throw as well: no load resets
        // it, so failed loads would use up the sixteen levels.
        object = BuildNode(*doc, ctx);
    } catch (...) {
        --includeDepth_;
        throw;
    }
    --includeDepth_;
    object->SetSourceFile(file);
    // Overrides come after the build, so the included root's own values stand where a key is
    // absent.
    if (node.Has("name")) object->SetName(node.String("name"));
    if (node.Has("position")) object->transform().SetLocalPosition(node.GetVec3("position"));
    if (node.Has("active")) object->SetActive(node.Bool("active"));
    return object;
}

std::shared_ptr<GameObject> PrefabLoader::BuildNode(const JsonReader& node,
                                                    LoadContext& ctx) const {
    // Checked before anything is built: a deep tree would otherwise exhaust the stack.
    DepthGuard depth(depth_);
    // The guard has counted this node already: the root is depth 1, 64 passes and 65 fails.
    if (depth_ > kMaxDepth)
        node.Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (++objects_ > kMaxObjects)
        node.Fail("more than " + std::to_string(kMaxObjects) + " objects in one file");
    // Comes before the key check below, since an include node has its own set of keys.
    if (node.Has("include")) return BuildInclude(node, ctx);
    node.ExpectOnlyKeys(
        {"name", "position", "rotation", "scale", "active", "components", "children"});
    auto object = GameObject::Create(node.String("name"));
    Transform& t = object->transform();
    if (auto p = node.Maybe("position")) t.SetLocalPosition(p->AsVec3());
    if (auto r = node.Maybe("rotation")) t.SetLocalRotation(r->AsRotation());
    if (auto s = node.Maybe("scale")) {
        Vec3 sc = s->AsVec3();
        // AsVec3 gives z 0 for two numbers, which would flatten the object; [2, 3] becomes (2, 3,
        // 1).
        if (s->Size() == 2) sc.z = 1;
        t.SetLocalScale(sc);
    }
    object->SetActive(node.Bool("active", true));
    if (auto comps = node.Maybe("components")) {
        if (comps->Size() > static_cast<size_t>(kMaxComponents))
            comps->Fail("more than " + std::to_string(kMaxComponents) +
                        " components on one object");
        for (auto& c : comps->Items()) {
            std::string type = c.String("type");
            const ComponentRegistry::Loader* loader = registry_.Find(type);
            if (!loader) c.FailAt("type", "unknown component type \"" + type + "\"");
            // The loader gets the object with its transform set and the earlier components
            // attached, so their order in the file can matter.
            std::shared_ptr<Component> component = (*loader)(c, *object, ctx);
            if (!component) c.Fail("component \"" + type + "\" could not be built");
            // Set before Attach, and only when written; otherwise the state the loader left stays.
            if (c.Has("enabled")) component->SetEnabled(c.Bool("enabled"));
            object->Attach(std::move(component));
        }
    }
    if (auto children = node.Maybe("children")) {
        for (auto& c : children->Items()) {
            auto child = BuildNode(c, ctx);
            child->transform().SetParent(&object->transform(), false);
        }
    }
    return object;
}

std::shared_ptr<GameObject> PrefabLoader::LoadPrefab(std::string_view jsonText,
                                                     const std::string& file) const {
    return LoadPrefab(JsonReader::Parse(jsonText, file));
}

std::shared_ptr<GameObject> PrefabLoader::LoadPrefab(const JsonReader& root) const {
    const std::string& file = root.file();
    LoadContext ctx(engine_, file);
    depth_ = 0;
    objects_ = 0;
    auto object = BuildNode(root, ctx);
    // An include as the root node has already set its own file, which is kept.
    if (object->SourceFile().empty()) object->SetSourceFile(file);
    ctx.RunLinks(*object);
    return object;
}

void PrefabLoader::LoadScene(std::string_view jsonText, const std::string& file,
                             Scene& scene) const {
    LoadScene(JsonReader::Parse(jsonText, file), scene);
}

void PrefabLoader::LoadScene(const JsonReader& root, Scene& scene) const {
    const std::string& file = root.file();
    root.ExpectOnlyKeys({"objects"});
    LoadContext ctx(engine_, file);
    depth_ = 0;
    objects_ = 0;
    // Everything is built under one free holder first, so a failure leaves the scene untouched.
    auto holder = GameObject::Create("");
    holder->SetSourceFile(file);
    for (auto& node : root.At("objects").Items()) {
        auto object = BuildNode(node, ctx);
        object->transform().SetParent(&holder->transform(), false);
    }
    // Runs while the roots still hang under the holder, and before the first Adopt, so a link that
    // throws adds nothing to the scene.
    ctx.RunLinks(*holder);
    // Taken out from the back (each in constant time), then adopted in file order.
    std::vector<std::shared_ptr<GameObject>> built;
    built.reserve(static_cast<size_t>(holder->transform().childCount()));
    while (holder->transform().childCount() > 0) {
        // A shared reference is taken before SetParent(nullptr), as the parent's child list owns
        // the object. Children A, B, C land in `built` as C, B, A, and the reverse walk below
        // adopts A, B, C.
        std::shared_ptr<GameObject> child = holder->transform()
                                                .GetChild(holder->transform().childCount() - 1)
                                                .gameObject()
                                                .shared_from_this();
        child->transform().SetParent(nullptr, false);
        built.push_back(std::move(child));
    }
    for (auto it = built.rbegin(); it != built.rend(); ++it) {
        if ((*it)->SourceFile().empty()) (*it)->SetSourceFile(file);
        scene.Adopt(std::move(*it));
    }
    scene.SetSourceFile(file);
}

}  // namespace pb
