#pragma once
// A theme's cup and the ground below its edge strips, drawn in the theme's own colours (the
// materials stay white).
//
// The cup's inside (holeUnder) is a picture 100 × 70 units of the cup's notch, 1 unit wide and
// 0.7 deep in the world: a liner band under the rim, walls shaded like the inside of a tube,
// darker towards the floor. Its front (holeAbove), 124 × 38 units, lies over the ball: the
// near half of the liner's rim, a thin arc the ball drops behind, and the grass of the two
// edges curling over the cut; it spans the cup and 0.12 on either side, from 0.08 above the
// ground to 0.3 below.
//
// The strata (ground) are a tile 300 × 200 units, 3 × 2 world units, that repeats along the
// ground just below its shadow strip: wavy bands and stones that fade out downwards into the
// flat ground colour; it wraps left to right.

#include "Canvas.h"

namespace pb::gentextures {

struct GroundKit {
    Color grass;      // colUp
    Color grassDark;  // the grass strip's lower edge
    Color soil;       // colGround: the flat ground below the strata
    Color liner;      // the cup's liner
    Color band;       // the lighter and darker strata
    Color bandDark;
    Color stone;      // stones in the strata
    Color speck;      // small bright bits (crystals, shells, frost)
    float speckGlow;  // 0: plain specks, above: they glow
};

/// The six shipped themes' kits, by theme name in lower case ("normal" ... "harbor").
const GroundKit& KitFor(const char* theme);

void DrawHoleUnder(Canvas& c, const GroundKit& kit);
void DrawHoleAbove(Canvas& c, const GroundKit& kit);
void DrawStrata(Canvas& c, const GroundKit& kit, unsigned seed);
/// A pond, 100 units square, white for the theme's tint: a bright surface line, then deeper
/// water a little darker towards the bed.
void DrawWater(Canvas& c);

}  // namespace pb::gentextures
