#pragma once

namespace pb {

class ComponentRegistry;

/// Registers the content-file loader of the click-sound component mysound.
void RegisterSoundComponents(ComponentRegistry& registry);

}  // namespace pb
