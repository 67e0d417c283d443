#pragma once
// The tutorial's hand gesture, 100 units square: hovering, touching, holding, releasing. The
// fingertip rests on the same point in every frame that touches.

#include "Canvas.h"

namespace pb::gentextures {

void DrawHandHover(Canvas& c);
void DrawHandPress(Canvas& c);
void DrawHandHold(Canvas& c);
void DrawHandRelease(Canvas& c);

}  // namespace pb::gentextures
