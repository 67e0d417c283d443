#pragma once
// Reads the theme records of the resource folder Settings/Themes, one record per text asset.

#include <optional>
#include <vector>

#include "game/themes/Theme.h"

namespace pb {

class Log;
class Resources;
struct TextAsset;

class ThemeLoader {
  public:
    /// Every readable record of the folder in load order (by asset name), stable-sorted by
    /// orderInMenu: equal keys keep their load order. A record that cannot be read is left
    /// out with an error line naming the asset, the JSON path and the problem.
    static std::vector<Theme> LoadAll(const Resources& resources, Log& log);
    /// The record of one text asset; nullopt, with the error line, when it cannot be read.
    static std::optional<Theme> Parse(const TextAsset& asset, Log& log);
};

}  // namespace pb
