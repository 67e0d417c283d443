#pragma once
// JSON loaders of the physics components (see docs/content-format.md).

namespace pb {

class ComponentRegistry;

/// Registers Rigidbody2D and the five collider types.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace pb
