#pragma once
// The themes' scene components that content files name.

namespace pb {

class ComponentRegistry;

/// "UITheme": the theme shop's item.
void RegisterThemeComponents(ComponentRegistry& registry);

}  // namespace pb
