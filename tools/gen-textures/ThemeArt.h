#pragma once
// Shop logos of the themes: a small landscape in a rounded tile, 100 units square.

#include "Canvas.h"

namespace pb::gentextures {

void DrawThemeClassic(Canvas& c);
void DrawThemeDesert(Canvas& c);
void DrawThemeWinter(Canvas& c);
void DrawThemeNight(Canvas& c);
void DrawThemeAutumn(Canvas& c);
void DrawThemeCandy(Canvas& c);
void DrawThemeSpace(Canvas& c);
void DrawThemeMaya(Canvas& c);
void DrawThemeHarbor(Canvas& c);

}  // namespace pb::gentextures
