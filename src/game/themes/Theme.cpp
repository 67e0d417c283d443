/*
 * Assembles a theme by handing each nested object to its own type's reader. The first bad value
 * throws, so a half-filled theme is never returned.
 */
#include "game/themes/Theme.h"

#include "engine/scene/JsonReader.h"

namespace pb {

Theme Theme::Read(const JsonReader& json) {
    if (!json.IsObject()) json.Fail("a theme record is one JSON object");
    json.ExpectOnlyKeys(
        {"name", "fieldsColors", "textures", "menuSettings", "coinSetting", "ballSettings"});
    Theme t;
    t.name = json.String("name");
    // String accepts a name that is present but empty, so that case is refused separately.
    if (t.name.empty()) json.At("name").Fail("a theme needs a name");
    t.fieldsColors = FieldColorsEditor::Read(json.At("fieldsColors"));
    t.textures = ThemesTexturesEditor::Read(json.At("textures"));
    t.menuSettings = MenuEditorSettings::Read(json.At("menuSettings"));
    t.coinSetting = CoinEditorSettings::Read(json.At("coinSetting"));
    t.ballSettings = BallEditorSettings::Read(json.At("ballSettings"));
    return t;
}

}  // namespace pb
