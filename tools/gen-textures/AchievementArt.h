#pragma once
// Achievement icons: a medal on a ribbon with the level that unlocks it written on its face.
// Drawn 100 units across.

#include "Canvas.h"
#include "Paint.h"

namespace pb::gentextures {

/// A medal of `metal` colour with `level` (1 to 999) on its face.
void DrawAchievementMedal(Canvas& c, int level, Color metal, Color ribbon);

}  // namespace pb::gentextures
