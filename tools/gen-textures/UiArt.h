#pragma once
// Menu pieces other than icons: button and panel backgrounds, the shot clock, the gift and
// its light burst, the "new" badge and the lock.

#include "Canvas.h"

namespace pb::gentextures {

/// Pill buttons 320 × 128 units. White, for a tint, or in a fixed colour.
void DrawButtonWhite(Canvas& c);
void DrawButtonGreen(Canvas& c);
void DrawButtonOrange(Canvas& c);
void DrawButtonBlue(Canvas& c);
void DrawButtonRed(Canvas& c);
/// Rounded panels with a soft shadow: 512 × 384 (light and dark) and 384 × 512 units.
void DrawPanel(Canvas& c);
void DrawPanelDark(Canvas& c);
void DrawPanelTall(Canvas& c);
/// Shot clock, 100 units, all three on the same centre: the stopwatch frame, the disc the
/// radial fill shows, and the darker face behind it.
void DrawClockFrame(Canvas& c);
void DrawClockFill(Canvas& c);
void DrawClockBack(Canvas& c);
/// Closed gift box and the light burst behind it, 100 units.
void DrawGift(Canvas& c);
void DrawGiftLight(Canvas& c);
/// Red "NEW" burst and a padlock, 100 units.
void DrawBadgeNew(Canvas& c);
void DrawLock(Canvas& c);
/// A soft white disc, 100 units: glows, fades, pulses.
void DrawSoftCircle(Canvas& c);

}  // namespace pb::gentextures
