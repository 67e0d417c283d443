#pragma once
// A theme's ball: its texture, the aim-cursor dot colour, the trail texture and the physics.

#include <string>

#include "engine/math/Vector.h"
#include "game/themes/SavedTexture.h"

namespace pb {

class JsonReader;

struct BallEditorSettings {
    /// Only the path is applied; the ball material keeps its colour.
    SavedTexture ballPic;
    /// Alpha is not applied: every dot keeps its own.
    Color colDotsPunchCursor;
    /// Full asset path of the trail texture.
    std::string trailPicPath;
    /// Full asset path of the ball's 2D physics material.
    std::string pathBallPh2dMat;
    /// The ball body's gravity scale.
    float Gravity = 1;

    static BallEditorSettings Read(const JsonReader& json);
};

}  // namespace pb
