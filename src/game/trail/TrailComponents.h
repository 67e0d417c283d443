#pragma once

namespace pb {

class ComponentRegistry;

/// Registers the content-file loaders of TrailMaker and TrailCover.
void RegisterTrailComponents(ComponentRegistry& registry);

}  // namespace pb
