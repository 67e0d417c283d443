#include "game/course/LevelTemplates.h"

#include "engine/Engine.h"
#include "engine/platform/WorkerPool.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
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
    // The files are parsed side by side on the workers while the first ones are built here,
    // in name order; a file that cannot be read or built is reported in that order.
    struct Parsing {
        std::string resource;
        std::shared_ptr<Pending<JsonReader>> root;  // null: the file cannot be read
    };
    std::vector<Parsing> parsing;
    for (const std::string& name : engine.resources().List(folder, {".json"})) {
        Parsing p{name, nullptr};
        if (auto text = engine.resources().LoadText(name)) {
            p.root = engine.workers().Run(
                [text = std::move(*text), file = "Resources/" + name + ".json"]() {
                    return JsonReader::Parse(text, file);
                },
                /*urgent=*/true);
        }
        parsing.push_back(std::move(p));
    }
    std::vector<LevelTemplate> out;
    for (Parsing& p : parsing) {
        if (!p.root) {
            engine.log().Error("Level template " + p.resource + " cannot be read");
            continue;
        }
        try {
            PrefabLoader loader(engine, engine.registry());
            if (auto root = loader.LoadPrefab(p.root->Take())) out.push_back({p.resource, root});
        } catch (const ContentError& e) {
            engine.log().Error(std::string("Level template ") + p.resource +
                               " cannot be built: " + e.what());
        }
    }
    return out;
}

}  // namespace pb
