/*
 * Builds level prefabs from JSON and turns unreadable files and content errors into log entries
 * instead of exceptions. Load handles a single template in one go, while LoadFolder works in two
 * passes: the first starts the parsing, the second collects the documents and builds the objects.
 * Callers therefore have to deal with a null or a shorter list.
 */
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
        // Same path form as in LoadFolder: "Levels/Hole01" becomes "Resources/Levels/Hole01.json".
        return loader.LoadPrefab(*text, "Resources/" + resource + ".json");
    } catch (const ContentError& e) {
        engine.log().Error(std::string("Level template ") + resource +
                           " cannot be built: " + e.what());
        return nullptr;
    }
}

std::vector<LevelTemplate> LevelTemplates::LoadFolder(Engine& engine, std::string_view folder) {
    // The files are parsed side by side on the workers (those the resource store prefetched
    // already, the others posted now) while the first ones are built here, in name order; a
    // file that cannot be read or built is reported in that order.
    Resources& resources = engine.resources();
    // Carries one file from the first pass to the second; prefetched and root are never both set.
    struct Parsing {
        std::string resource;
        std::string file;
        bool prefetched = false;
        std::shared_ptr<Pending<JsonReader>> root;  // null and not prefetched: unreadable
    };
    std::vector<Parsing> parsing;
    for (const std::string& name : resources.List(folder, {".json"})) {
        Parsing p{name, "Resources/" + name + ".json", false, nullptr};
        p.prefetched = resources.HasPrefetched(p.file);
        std::optional<std::string> text;
        if (!p.prefetched) text = resources.LoadText(name);
        if (text) {
            // The task owns its text and path, since p is moved into the vector while the task may
            // still be running.
            p.root =
                engine.workers().Run([text = std::move(*text),
                                      file = p.file]() { return JsonReader::Parse(text, file); },
                                     /*urgent=*/true);
        }
        parsing.push_back(std::move(p));
    }
    std::vector<LevelTemplate> out;
    for (Parsing& p : parsing) {
        // The try sits inside the loop, so one broken file costs only its own template.
        try {
            std::optional<JsonReader> doc;
            if (p.prefetched)
                doc = resources.LoadAssetDocument(p.file);
            else if (p.root)
                doc = p.root->Take();
            if (!doc) {
                engine.log().Error("Level template " + p.resource + " cannot be read");
                continue;
            }
            PrefabLoader loader(engine, engine.registry());
            // A null root is left out too, so each entry returned has an object.
            if (auto root = loader.LoadPrefab(*doc)) out.push_back({p.resource, root});
        } catch (const ContentError& e) {
            engine.log().Error(std::string("Level template ") + p.resource +
                               " cannot be built: " + e.what());
        }
    }
    return out;
}

}  // namespace pb
