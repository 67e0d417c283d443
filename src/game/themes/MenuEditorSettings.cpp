/*
 * Reads the menu part of a theme record: a logo path, a sort number and four colours checked by
 * ReadThemeColor.
 */
#include "game/themes/MenuEditorSettings.h"

#include "engine/scene/JsonReader.h"
#include "game/themes/ThemeJson.h"

namespace pb {

MenuEditorSettings MenuEditorSettings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"pathThemeLogo", "orderInMenu", "colTxtGameState", "colTxtLevelHUD",
                         "colClockHUD", "colTapToStart"});
    MenuEditorSettings m;
    m.pathThemeLogo = json.String("pathThemeLogo");
    // Negative and repeated numbers are accepted: ThemeLoader only compares them, and its sort is
    // stable.
    m.orderInMenu = json.Int("orderInMenu");
    m.colTxtGameState = ReadThemeColor(json.At("colTxtGameState"));
    m.colTxtLevelHUD = ReadThemeColor(json.At("colTxtLevelHUD"));
    m.colClockHUD = ReadThemeColor(json.At("colClockHUD"));
    m.colTapToStart = ReadThemeColor(json.At("colTapToStart"));
    return m;
}

}  // namespace pb
