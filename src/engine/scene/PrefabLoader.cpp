#include "engine/scene/PrefabLoader.h"

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace pb {

namespace {
constexpr int kMaxIncludeDepth = 16;
}

std::shared_ptr<GameObject> PrefabLoader::BuildInclude(const JsonReader& node, LoadContext& ctx) const {
    node.ExpectOnlyKeys({"include", "name", "position", "active"});
    std::string file = node.String("include");
    if (includeDepth_ >= kMaxIncludeDepth) node.FailAt("include", "includes nested too deeply (a cycle?)");
    auto text = engine_.resources().LoadAssetFile(file);
    if (!text) node.FailAt("include", "cannot read \"" + file + "\"");
    nlohmann::json doc = ParseJson(*text, file);
    ++includeDepth_;
    std::shared_ptr<GameObject> object;
    try {
        object = BuildNode(JsonReader(doc, file), ctx);
    } catch (...) {
        --includeDepth_;
        throw;
    }
    --includeDepth_;
    if (node.Has("name")) object->SetName(node.String("name"));
    if (node.Has("position")) object->transform().SetLocalPosition(node.GetVec3("position"));
    if (node.Has("active")) object->SetActive(node.Bool("active"));
    return object;
}

std::shared_ptr<GameObject> PrefabLoader::BuildNode(const JsonReader& node, LoadContext& ctx) const {
    if (node.Has("include")) return BuildInclude(node, ctx);
    node.ExpectOnlyKeys({"name", "position", "rotation", "scale", "active", "components", "children"});
    auto object = GameObject::Create(node.String("name"));
    Transform& t = object->transform();
    if (auto p = node.Maybe("position")) t.SetLocalPosition(p->AsVec3());
    if (auto r = node.Maybe("rotation")) t.SetLocalRotation(r->AsRotation());
    if (auto s = node.Maybe("scale")) {
        Vec3 sc = s->AsVec3();
        if (s->Size() == 2) sc.z = 1;
        t.SetLocalScale(sc);
    }
    object->SetActive(node.Bool("active", true));
    if (auto comps = node.Maybe("components")) {
        for (auto& c : comps->Items()) {
            std::string type = c.String("type");
            const ComponentRegistry::Loader* loader = registry_.Find(type);
            if (!loader) c.FailAt("type", "unknown component type \"" + type + "\"");
            std::shared_ptr<Component> component = (*loader)(c, *object, ctx);
            if (!component) c.Fail("component \"" + type + "\" could not be built");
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
    nlohmann::json doc = ParseJson(jsonText, file);
    LoadContext ctx(engine_, file);
    JsonReader root(doc, file);
    auto object = BuildNode(root, ctx);
    ctx.RunLinks(*object);
    return object;
}

void PrefabLoader::LoadScene(std::string_view jsonText, const std::string& file, Scene& scene) const {
    nlohmann::json doc = ParseJson(jsonText, file);
    JsonReader root(doc, file);
    root.ExpectOnlyKeys({"objects"});
    LoadContext ctx(engine_, file);
    // Everything is built under one free holder first, so a failure leaves the scene untouched.
    auto holder = GameObject::Create("");
    for (auto& node : root.At("objects").Items()) {
        auto object = BuildNode(node, ctx);
        object->transform().SetParent(&holder->transform(), false);
    }
    ctx.RunLinks(*holder);
    while (holder->transform().childCount() > 0) {
        std::shared_ptr<GameObject> child =
            holder->transform().GetChild(0).gameObject().shared_from_this();
        child->transform().SetParent(nullptr, false);
        scene.Adopt(std::move(child));
    }
}

}  // namespace pb
