// A level template as the course reads it: the prefab built, copied into a scene as the levels
// manager lays it, and checked for ends that can be joined.

#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "engine/Engine.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/course/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::Engine& engine = pb::fuzz::SharedEngine();
    std::shared_ptr<pb::GameObject> root;
    try {
        root = pb::PrefabLoader(engine, engine.registry())
                   .LoadPrefab(pb::fuzz::Text(data, size), "Resources/Levels/Fuzz.json");
    } catch (const pb::ContentError&) {
        return 0;
    }
    pb::Scene scene(engine);
    pb::GameObject& holder = scene.CreateObject("allLevels");
    root->SetActive(false);
    pb::GameObject& copy = scene.Instantiate(*root);
    copy.transform().SetParent(&holder.transform(), true);
    pb::Level level(copy.transform(), pb::Level::LevelTypes::ForPlay, engine.log());
    if (level.IsUsable()) {
        // Laid out and switched on as in play: its colliders and coins wake up.
        level.SetPos2D(level.ButtomY(), level.TopY());
        level.SetActive(true);
        (void)level.BallPos();
    }
    return 0;
}
