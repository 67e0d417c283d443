/*
 * Builds a texture record from a path and a colour; the path is stored without loading the
 * texture.
 */
#include "game/themes/SavedTexture.h"

#include "engine/scene/JsonReader.h"
#include "game/themes/ThemeJson.h"

namespace pb {

SavedTexture SavedTexture::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"pathTexture", "color"});
    return SavedTexture(json.String("pathTexture"), ReadThemeColor(json.At("color")));
}

}  // namespace pb
