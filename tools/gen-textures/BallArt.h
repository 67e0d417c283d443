#pragma once
// The golf ball and its hurt animation. Drawn 100 units across.

#include "Canvas.h"

namespace pb::gentextures {

void DrawBall(Canvas& c);
/// The ball in other colours (a theme's ball): lit side, shaded side, outline.
void DrawBallColoured(Canvas& c, Color lit, Color shade, Color outline);
void DrawBallHurt0(Canvas& c);
void DrawBallHurt1(Canvas& c);
void DrawBallHurt2(Canvas& c);
void DrawBallHurt3(Canvas& c);
void DrawBallHurt4(Canvas& c);
void DrawBallHurt5(Canvas& c);

}  // namespace pb::gentextures
