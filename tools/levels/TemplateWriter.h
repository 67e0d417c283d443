#pragma once
// Turns a level source into the prefab template the levels manager loads: the child names,
// markers and mesh conventions of the level model.

#include <nlohmann/json.hpp>

#include "LevelSource.h"

namespace pb::levels {

/// The prefab node of the template. Throws OutlineError when a shape cannot be built.
nlohmann::ordered_json BuildTemplate(const LevelSource& source);

}  // namespace pb::levels
