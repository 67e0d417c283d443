#pragma once
// What a theme shows in the menus: its shop logo and place, and the HUD colours.

#include <string>

#include "engine/math/Vector.h"

namespace pb {

class JsonReader;

struct MenuEditorSettings {
    /// Full asset path of the shop logo.
    std::string pathThemeLogo;
    /// Sort key of the theme list, ascending.
    int orderInMenu = 0;
    /// The menu handler's state text.
    Color colTxtGameState;
    /// The level-number texts.
    Color colTxtLevelHUD;
    /// The shot-clock images.
    Color colClockHUD;
    /// The tap-to-start text.
    Color colTapToStart;

    static MenuEditorSettings Read(const JsonReader& json);
};

}  // namespace pb
