#include "game/themes/CoinEditorSettings.h"

#include "engine/scene/JsonReader.h"

namespace pb {

namespace {

int Count(const JsonReader& json, const char* key) {
    JsonReader value = json.At(key);
    int v = value.AsInt();
    if (v < 0) value.Fail("a coin count is 0 or more");
    return v;
}

}  // namespace

CoinEditorSettings CoinEditorSettings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"min", "max", "chipIn", "themeCost"});
    CoinEditorSettings c;
    c.min = Count(json, "min");
    c.max = Count(json, "max");
    c.chipIn = Count(json, "chipIn");
    c.themeCost = Count(json, "themeCost");
    // The draw takes values from min up to max - 1: a max below min is a typing slip.
    if (c.max < c.min)
        json.At("max").Fail("max is one more than the largest coin value, so at least min");
    return c;
}

}  // namespace pb
