#pragma once
// The smaller pictures a theme swaps into the course materials: shading ramps for the
// decoration, the clouds and the hole (the material colour tints them), coloured trails, and
// the shade laid over a locked theme's logo in the shop.

#include "Canvas.h"

namespace pb::gentextures {

/// 64 units square, opaque: the decoration's light from above (white to grey).
void DrawShadeDecor(Canvas& c);
/// The same with a snow cap along the top, already coloured (the material stays white).
void DrawShadeSnow(Canvas& c);
/// Glowing crystal: pale core bands over the tint.
void DrawShadeCrystal(Canvas& c);
/// Clouds: bright tops, a soft grey belly.
void DrawShadeCloud(Canvas& c);
/// The hole: darker towards its bottom.
void DrawShadeHole(Canvas& c);
/// A trail strip in a colour (64 × 32 units, like the white trail).
void DrawTrailColoured(Canvas& c, Color core, Color edge);
/// The shop's locked look over a logo: the logo's tile in translucent night blue.
void DrawThemeShade(Canvas& c);

}  // namespace pb::gentextures
