#include "game/course/LevelTemplates.h"

#include "engine/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"

namespace pb {

std::shared_ptr<GameObject> LevelTemplates::Load(Engine& engine, const std::string& resource) {
    auto text = engine.resources().LoadText(resource);
    if (!text) {
        engine.log().Error("Level template " + resource + " cannot be read");
        return nullptr;
    }
    try {
        PrefabLoader loader(engine, engine.registry());
        return loader.LoadPrefab(*text, "Resources/" + resource + ".json");
    } catch (const ContentError& e) {
        engine.log().Error(std::string("Level template ") + resource +
                           " cannot be built: " + e.what());
        return nullptr;
    }
}

std::vector<LevelTemplate> LevelTemplates::LoadFolder(Engine& engine, std::string_view folder) {
    std::vector<LevelTemplate> out;
    for (const std::string& name : engine.resources().List(folder, {".json"})) {
        if (auto root = Load(engine, name)) out.push_back({name, std::move(root)});
    }
    return out;
}

}  // namespace pb
