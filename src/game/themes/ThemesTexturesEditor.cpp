/*
 * Reads a theme's textured materials from JSON: six entries are fetched with At, while ground and
 * water go through Maybe and stay nullopt when their key is absent.
 */
#include "game/themes/ThemesTexturesEditor.h"

#include "engine/scene/JsonReader.h"

namespace pb {

ThemesTexturesEditor ThemesTexturesEditor::Read(const JsonReader& json) {
    json.ExpectOnlyKeys(
        {"backG", "themeObj", "environ", "flag", "holeAbove", "holeUnder", "ground", "water"});
    ThemesTexturesEditor t;
    t.backG = SavedTexture::Read(json.At("backG"));
    t.themeObj = SavedTexture::Read(json.At("themeObj"));
    t.environ = SavedTexture::Read(json.At("environ"));
    t.flag = SavedTexture::Read(json.At("flag"));
    t.holeAbove = SavedTexture::Read(json.At("holeAbove"));
    t.holeUnder = SavedTexture::Read(json.At("holeUnder"));
    // An empty optional is different from a default SavedTexture: it tells the reader of this
    // record that the theme gives no value.
    if (auto ground = json.Maybe("ground")) t.ground = SavedTexture::Read(*ground);
    if (auto water = json.Maybe("water")) t.water = SavedTexture::Read(*water);
    return t;
}

}  // namespace pb
