#pragma once
// Registers the game's scene components with the loader of scene and prefab files.

namespace pb {

class ComponentRegistry;

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace pb
