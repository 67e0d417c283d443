#pragma once
// Content-file loader of the Animator, in the format of docs/content-format.md.

namespace pb {

class ComponentRegistry;

/// Registers "Animator".
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace pb
