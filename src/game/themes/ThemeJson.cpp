/*
 * Reads a colour object as four floats, each checked by Channel before the colour is built.
 */
#include "game/themes/ThemeJson.h"

#include <cmath>
#include <string>

#include "engine/scene/JsonReader.h"

namespace pb {

namespace {

float Channel(const JsonReader& json, const char* key) {
    JsonReader value = json.At(key);
    float v = value.AsFloat();
    // NaN compares false with both bounds, hence the separate finite test. Exactly 0 and 1 pass;
    // 1.01 does not.
    if (!std::isfinite(v) || v < 0 || v > 1) value.Fail("a colour channel lies from 0 to 1");
    return v;
}

}  // namespace

Color ReadThemeColor(const JsonReader& json) {
    if (!json.IsObject()) json.Fail("a colour is an object with the members r, g, b and a");
    json.ExpectOnlyKeys({"r", "g", "b", "a"});
    return {Channel(json, "r"), Channel(json, "g"), Channel(json, "b"), Channel(json, "a")};
}

}  // namespace pb
