/*
 * Fills the four field colours of a theme, refusing unknown keys first. Each colour goes through
 * ReadThemeColor, so one bad channel rejects the whole record.
 */
#include "game/themes/FieldColorsEditor.h"

#include "engine/scene/JsonReader.h"
#include "game/themes/ThemeJson.h"

namespace pb {

FieldColorsEditor FieldColorsEditor::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"colUp", "colMiddle", "colShadow", "colGround"});
    FieldColorsEditor f;
    f.colUp = ReadThemeColor(json.At("colUp"));
    f.colMiddle = ReadThemeColor(json.At("colMiddle"));
    f.colShadow = ReadThemeColor(json.At("colShadow"));
    f.colGround = ReadThemeColor(json.At("colGround"));
    return f;
}

}  // namespace pb
