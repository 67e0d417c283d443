#pragma once
// A theme's coins: the value range of course coins, the chip-in bonus and the theme's price.

namespace pb {

class JsonReader;

struct CoinEditorSettings {
    /// Smallest course coin value.
    int min = 0;
    /// One more than the largest course coin value (the draw excludes it).
    int max = 0;
    /// Coins paid for a chip-in.
    int chipIn = 0;
    /// Price in the shop.
    int themeCost = 0;

    /// Every value is an integer of 0 or more, and min <= max. Throws ContentError.
    static CoinEditorSettings Read(const JsonReader& json);
};

}  // namespace pb
