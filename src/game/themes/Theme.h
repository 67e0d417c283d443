#pragma once
// One theme: a re-skin of the course, the ball and the HUD, read from one text resource of
// Settings/Themes. The JSON has exactly these members, nested records as nested objects.

#include <string>

#include "game/themes/BallEditorSettings.h"
#include "game/themes/CoinEditorSettings.h"
#include "game/themes/FieldColorsEditor.h"
#include "game/themes/MenuEditorSettings.h"
#include "game/themes/ThemesTexturesEditor.h"

namespace pb {

class JsonReader;

struct Theme {
    /// Compared without regard to case everywhere.
    std::string name;
    FieldColorsEditor fieldsColors;
    ThemesTexturesEditor textures;
    MenuEditorSettings menuSettings;
    CoinEditorSettings coinSetting;
    BallEditorSettings ballSettings;

    /// Every member required, none other; the name is not empty. Throws ContentError naming
    /// the file and the JSON path of the first problem.
    static Theme Read(const JsonReader& json);
};

}  // namespace pb
