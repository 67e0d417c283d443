#include "game/core/SoundComponents.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/mysound.h"

namespace pb {

namespace {

// { "type": "mysound", "Click": "MySound" }: the path of the object with the click's source,
// from the file's root objects ("." in a prefab is its root).
std::shared_ptr<Component> LoadMySound(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "Click"});
    auto sound = std::make_shared<mysound>();
    // Only strings are kept: the JSON of an included file is gone when links run.
    std::string path = json.String("Click"), file = json.file(), pointer = json.path() + "/Click";
    std::weak_ptr<mysound> weak = sound;
    ctx.Defer([path, file, pointer, weak](GameObject& root) {
        GameObject* target = nullptr;
        if (path == ".")
            target = &root;
        else if (Transform* t = root.transform().Find(path))
            target = &t->gameObject();
        if (!target) throw ContentError(file, pointer, "no object \"" + path + "\"");
        auto* source = target->GetComponent<AudioSource>();
        if (!source)
            throw ContentError(file, pointer, "object \"" + path + "\" has no AudioSource");
        if (auto owner = weak.lock()) owner->SetClick(source);
    });
    return sound;
}

}  // namespace

void RegisterSoundComponents(ComponentRegistry& registry) {
    registry.Register<mysound>(LoadMySound);
}

}  // namespace pb
