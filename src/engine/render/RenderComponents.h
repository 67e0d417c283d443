#pragma once
// JSON loaders of the render components (Camera, CoverView, MeshFilter, MeshRenderer,
// SpriteRenderer, TextMesh), in the format of docs/content-format.md.

namespace pb {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace pb
