#pragma once
// JSON loaders of the render components (Camera, MeshFilter, MeshRenderer, SpriteRenderer,
// TextMesh), in the format of docs/content-format.md.

namespace pb {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace pb
