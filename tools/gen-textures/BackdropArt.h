#pragma once
// The skies behind the course, one per theme: opaque pictures 200 × 100 units that the
// background quad stretches over 40 × 20 world units around the camera. The camera shows
// roughly the middle 115 × 65 units (more on wide screens); the course's ground lies near
// y = 74, so the horizon and its scenery sit between y = 40 and 75.

#include "Canvas.h"

namespace pb::gentextures {

void DrawBackdropNormal(Canvas& c);
void DrawBackdropDesert(Canvas& c);
void DrawBackdropWinter(Canvas& c);
void DrawBackdropSpace(Canvas& c);
void DrawBackdropMaya(Canvas& c);
void DrawBackdropHarbor(Canvas& c);

}  // namespace pb::gentextures
