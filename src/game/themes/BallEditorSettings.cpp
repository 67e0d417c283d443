/*
 * Builds a theme's ball settings from a record with a fixed set of keys, leaving the nested
 * texture and colour to their own readers. The asset paths are stored as text and loaded later.
 */
#include "game/themes/BallEditorSettings.h"

#include <cmath>

#include "engine/scene/JsonReader.h"
#include "game/themes/ThemeJson.h"

namespace pb {

BallEditorSettings BallEditorSettings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys(
        {"ballPic", "colDotsPunchCursor", "trailPicPath", "pathBallPh2dMat", "Gravity"});
    BallEditorSettings b;
    b.ballPic = SavedTexture::Read(json.At("ballPic"));
    b.colDotsPunchCursor = ReadThemeColor(json.At("colDotsPunchCursor"));
    b.trailPicPath = json.String("trailPicPath");
    b.pathBallPh2dMat = json.String("pathBallPh2dMat");
    JsonReader gravity = json.At("Gravity");
    b.Gravity = gravity.AsFloat();
    // Zero and negative gravity pass; only NaN and infinity are refused.
    if (!std::isfinite(b.Gravity)) gravity.Fail("the gravity scale is a finite number");
    return b;
}

}  // namespace pb
