#include "game/themes/ThemeComponents.h"

#include <memory>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/themes/UITheme.h"

namespace pb {

namespace {

/// Resolves `json[key]`, an object path from the file's roots, once the file is built, and
/// hands the object to `apply`. Only strings are kept: the JSON is gone when links run.
template <class Apply>
void Link(LoadContext& ctx, const JsonReader& json, const char* key, Apply apply) {
    std::string path = json.String(key), file = json.file(), pointer = json.path() + "/" + key;
    ctx.Defer([path, file, pointer, apply](GameObject& root) {
        Transform* found = path == "." ? &root.transform() : root.transform().Find(path);
        if (!found) throw ContentError(file, pointer, "no object \"" + path + "\"");
        apply(found->gameObject(), file, pointer);
    });
}

/// The component T of the linked object, as a weak reference set through `set`.
template <class T, class Set>
void LinkComponent(LoadContext& ctx, const JsonReader& json, const char* key, Set set) {
    Link(ctx, json, key,
         [set](GameObject& object, const std::string& file, const std::string& pointer) {
             auto component = object.GetComponentShared<T>();
             if (!component)
                 throw ContentError(file, pointer,
                                    "object \"" + object.name() + "\" has no " +
                                        std::string(T::kTypeName) + " component");
             set(std::weak_ptr<T>(component));
         });
}

// { "type": "UITheme", "txThemeName": path, "imgTheme": path, "rectTrans": path,
//   "btnSelect": path, "imgBtnSelect": path, "txtSelect": path, "btnCoinsNeed": path,
//   "txtCoinsNeed": path, "notEnough": path (optional) }
std::shared_ptr<Component> LoadUITheme(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "txThemeName", "imgTheme", "rectTrans", "btnSelect",
                         "imgBtnSelect", "txtSelect", "btnCoinsNeed", "txtCoinsNeed", "notEnough"});
    auto item = std::make_shared<UITheme>();
    std::weak_ptr<UITheme> weak = item;
    // Each link sets one part; the others stay as they are.
    auto part = [weak](auto member) {
        return [weak, member](auto value) {
            if (auto owner = weak.lock()) {
                UITheme::Parts parts = owner->GetParts();
                parts.*member = value;
                owner->SetParts(parts);
            }
        };
    };
    LinkComponent<Text>(ctx, json, "txThemeName", part(&UITheme::Parts::txThemeName));
    LinkComponent<Image>(ctx, json, "imgTheme", part(&UITheme::Parts::imgTheme));
    LinkComponent<RectTransform>(ctx, json, "rectTrans", part(&UITheme::Parts::rectTrans));
    Link(ctx, json, "btnSelect",
         [set = part(&UITheme::Parts::btnSelect)](GameObject& o, const std::string&,
                                                  const std::string&) { set(o.weak_from_this()); });
    LinkComponent<Image>(ctx, json, "imgBtnSelect", part(&UITheme::Parts::imgBtnSelect));
    LinkComponent<Text>(ctx, json, "txtSelect", part(&UITheme::Parts::txtSelect));
    Link(ctx, json, "btnCoinsNeed",
         [set = part(&UITheme::Parts::btnCoinsNeed)](
             GameObject& o, const std::string&, const std::string&) { set(o.weak_from_this()); });
    LinkComponent<Text>(ctx, json, "txtCoinsNeed", part(&UITheme::Parts::txtCoinsNeed));
    if (json.Maybe("notEnough")) {
        Link(ctx, json, "notEnough",
             [set = part(&UITheme::Parts::notEnough)](GameObject& o, const std::string&,
                                                      const std::string&) {
                 set(o.weak_from_this());
             });
    }
    return item;
}

}  // namespace

void RegisterThemeComponents(ComponentRegistry& registry) {
    registry.Register<UITheme>(LoadUITheme);
}

}  // namespace pb
