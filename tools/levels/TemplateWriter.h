#pragma once
// Turns a level source into the prefab template the levels manager loads: the child names,
// markers and mesh conventions of the level model.

#include <nlohmann/json.hpp>

#include "LevelSource.h"

namespace pb::levels {

/// The prefab node of the template. `bottomShift` (below 0.1) lowers the bottom marker a little
/// further; see BottomShift. Throws OutlineError when a shape cannot be built.
nlohmann::ordered_json BuildTemplate(const LevelSource& source, float bottomShift = 0);

/// A distinct small shift of the bottom marker for the index-th hole or filler. The first hole
/// of a run sits with its bottom marker exactly on the view's edge, and the view test is strict:
/// were all markers the same depth below the ground, a level joined at the first hole's height
/// would meet the edge exactly and be decided by rounding. Distinct shifts keep every level
/// clear of that edge.
float BottomShift(SourceKind kind, int index);

}  // namespace pb::levels
