#pragma once
// The skies behind the course, one per theme: opaque pictures 120 × 100 units (5 units a
// world unit) on the background quad, which spans 24 × 20 world units around the camera. The
// view is always 19.5 world units wide (x 11 to 109) and 8.4 (21:9) to 14.6 (4:3) high
// around y = 50; the course's ground lies between y = 57 (21:9) and 72 (4:3), so the
// horizon's scenery stands between y = 35 and 55 and the land goes down to the bottom.

#include "Canvas.h"

namespace pb::gentextures {

void DrawBackdropNormal(Canvas& c);
void DrawBackdropDesert(Canvas& c);
void DrawBackdropWinter(Canvas& c);
void DrawBackdropSpace(Canvas& c);
void DrawBackdropMaya(Canvas& c);
void DrawBackdropHarbor(Canvas& c);

}  // namespace pb::gentextures
