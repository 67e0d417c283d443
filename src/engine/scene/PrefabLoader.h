#pragma once
// Builds object trees from the JSON node format of scenes and prefabs:
//   { "name": "Ball", "position": [x, y, z], "rotation": 30 | [x, y, z], "scale": [x, y, z],
//     "active": true, "components": [ { "type": "CircleCollider2D", ... } ], "children": [ ... ] }
// A scene file is { "objects": [ node, ... ] }. A node { "include": "Scenes/Hud.json" } (with
// optional "name", "position" and "active" overrides) is the root node of another file below
// the assets folder, so one scene can be split into files that change independently.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace pb {

class Engine;
class Scene;

class PrefabLoader {
  public:
    /// Limits of one file (its includes count in): nesting of children, objects, components
    /// of one object. Content beyond them is refused with an error naming the file.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxObjects = 65536;
    static constexpr int kMaxComponents = 64;

    PrefabLoader(Engine& engine, const ComponentRegistry& registry)
        : engine_(engine), registry_(registry) {}

    /// A free object tree (a template) from a prefab JSON text. Throws ContentError.
    std::shared_ptr<GameObject> LoadPrefab(std::string_view jsonText,
                                           const std::string& file) const;
    /// The same from a document parsed already (JsonReader::Parse), named by its file.
    std::shared_ptr<GameObject> LoadPrefab(const JsonReader& root) const;
    /// The root objects of a scene file, built into `scene`. Throws ContentError; on error the
    /// scene keeps nothing of the file.
    void LoadScene(std::string_view jsonText, const std::string& file, Scene& scene) const;
    /// The same from a document parsed already, named by its file.
    void LoadScene(const JsonReader& root, Scene& scene) const;

    /// One node (used by the two above). Throws ContentError, also beyond the limits above.
    std::shared_ptr<GameObject> BuildNode(const JsonReader& node, LoadContext& ctx) const;

  private:
    std::shared_ptr<GameObject> BuildInclude(const JsonReader& node, LoadContext& ctx) const;

    Engine& engine_;
    mutable int includeDepth_ = 0;
    /// Nesting of the node being built, and objects built so far in this load.
    mutable int depth_ = 0;
    mutable int objects_ = 0;
    const ComponentRegistry& registry_;
};

}  // namespace pb
