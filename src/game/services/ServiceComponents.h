#pragma once
// Content loaders of the services' scene components.

namespace pb {

class ComponentRegistry;

/// ShareNotice: { "type": "ShareNotice", "seconds": 4 } (seconds above 0).
/// JHighScore: { "type": "JHighScore", "makerPageUrl": "https://..." } (http or https).
/// AnalyticsManager and AnalyticsInit: { "type": "AnalyticsManager" }, no fields.
void RegisterServiceComponents(ComponentRegistry& registry);

}  // namespace pb
