#pragma once

namespace pb {

class ComponentRegistry;

/// Registers the content-file loader of TrailMaker.
void RegisterTrailComponents(ComponentRegistry& registry);

}  // namespace pb
