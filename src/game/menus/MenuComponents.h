#pragma once

namespace pb {

class ComponentRegistry;
class HubResetList;
class Trace;

/// Registers the content-file loaders of MenuEvent and MenuEventGameOver.
void RegisterMenuComponents(ComponentRegistry& registry);

/// The menu's static hubs (MenuEvent, MenuEventGameOver, MenuTestEvent): reset when the scene
/// owning `resets` ends, and traced when the trace is on.
void RegisterMenuHubs(HubResetList& resets, Trace& trace);

}  // namespace pb
