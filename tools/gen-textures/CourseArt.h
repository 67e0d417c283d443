#pragma once
// Things on the course and around the ball: coins, the flag, the aim dots, the trail.

#include "Canvas.h"

namespace pb::gentextures {

/// Gold coin, 100 units across.
void DrawCoin(Canvas& c);
/// The flag on its pole, 100 × 200 units; red cloth, and a white one for tinting.
void DrawFlag(Canvas& c);
void DrawFlagWhite(Canvas& c);
/// The flag with cloth of another colour (a theme's flag); the pole stays white.
void DrawFlagColoured(Canvas& c, Color cloth, Color clothDark);
/// Aim dots, 64 units: solid (lit) and hollow (unlit). White, so the theme tints them.
void DrawCursorDot(Canvas& c);
void DrawCursorDotOff(Canvas& c);
/// Trail strip, 64 × 32 units: the same in every column, soft across.
void DrawTrail(Canvas& c);
/// Seamless 128-unit tiles, pale so a material colour tints them.
void DrawGrassTile(Canvas& c);
void DrawSoilTile(Canvas& c);

}  // namespace pb::gentextures
