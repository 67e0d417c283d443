#pragma once
// Menu icons: white glyphs (tinted or laid on a button by the scene) and the same glyphs on
// round, coloured buttons. Drawn 100 units across.

#include "Canvas.h"

namespace pb::gentextures {

enum class Glyph {
    Close,
    Restart,
    SoundOn,
    SoundOff,
    Themes,
    Gift,
    Like,
    Share,
    Leaderboard,
    Achievements,
    Video,
    Star,
    Back,
    Check
};

/// The glyph alone, white with a soft shadow.
void DrawGlyph(Canvas& c, Glyph glyph);
/// The glyph on a round button of its own colour.
void DrawRoundButton(Canvas& c, Glyph glyph);

}  // namespace pb::gentextures
