#pragma once
// Content-file loaders of the audio components.

namespace pb {

class ComponentRegistry;

/// Registers "AudioSource".
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace pb
