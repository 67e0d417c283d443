#pragma once

namespace pb {

class ComponentRegistry;

/// Registers the content-file loader of BallHooks.
void RegisterBallComponents(ComponentRegistry& registry);

}  // namespace pb
