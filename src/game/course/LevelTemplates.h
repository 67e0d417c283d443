#pragma once
// Loads level templates (prefabs) from the resource store.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Engine;
class GameObject;

struct LevelTemplate {
    /// Resource name, "Levels/Hole01".
    std::string resource;
    std::shared_ptr<GameObject> root;
};

class LevelTemplates {
  public:
    /// Every template of a resource folder, in name order. One that cannot be read or built is
    /// reported in the error log and left out.
    static std::vector<LevelTemplate> LoadFolder(Engine& engine, std::string_view folder);
    /// One template by resource name; null (reported) when it cannot be loaded.
    static std::shared_ptr<GameObject> Load(Engine& engine, const std::string& resource);
};

}  // namespace pb
