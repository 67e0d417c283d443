/*
 * Turns the text assets of the theme folder into a sorted list of themes. Parse converts a failed
 * record into a log line and an empty result, so one broken file costs only its own theme.
 */
#include "game/themes/ThemeLoader.h"

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "game/core/Constants.h"

namespace pb {

std::optional<Theme> ThemeLoader::Parse(const TextAsset& asset, Log& log) {
    try {
        return Theme::Read(JsonReader::Parse(asset.text, asset.name));
    } catch (const ContentError& e) {
        log.Error(std::string("Theme record left out: ") + e.what());
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's message does not know which asset was read, so the name is added
        // here.
        log.Error("Theme record left out: " + asset.name + ": " + e.what());
    }
    return std::nullopt;
}

std::vector<Theme> ThemeLoader::LoadAll(const Resources& resources, Log& log) {
    std::vector<Theme> themes;
    for (const TextAsset& asset : resources.LoadAllText(Constants::_themesSettings)) {
        if (std::optional<Theme> theme = Parse(asset, log)) themes.push_back(std::move(*theme));
    }
    // Orders 2, 1, 2 for records a, b, c give b, a, c. ThemesController falls back on the first
    // entry.
    std::stable_sort(themes.begin(), themes.end(), [](const Theme& a, const Theme& b) {
        return a.menuSettings.orderInMenu < b.menuSettings.orderInMenu;
    });
    return themes;
}

}  // namespace pb
