/*
 * Stores loaders by type name and runs the steps deferred until a tree exists.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace pb {

void LoadContext::RunLinks(GameObject& root) {
    // Steps may add further steps.
    for (size_t i = 0; i < links_.size(); ++i) {
        // Copied because a step that calls Defer may reallocate links_ and so destroy the function
        // being run.
        LinkStep step = links_[i];
        step(root);
    }
    links_.clear();
}

void ComponentRegistry::Register(std::string typeName, Loader loader) {
    loaders_[std::move(typeName)] = std::move(loader);
}

const ComponentRegistry::Loader* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = loaders_.find(std::string(typeName));
    return it == loaders_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (auto& [name, loader] : loaders_) names.push_back(name);
    // The hash map has no fixed order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pb
