#pragma once
// The game's constant strings: asset paths, resource folders, child and key names.

#include <string_view>

namespace pb {

struct Constants {
    static constexpr std::string_view _pathMeshes = "Assets/Parbounce/Media/Meshes/";
    static constexpr std::string_view pathMeshesNoDash = "Assets/Parbounce/Media/Meshes";
    /// Child of a level template that holds its field meshes.
    static constexpr std::string_view _fieldPartHolder = "FieldPartsHolder";
    /// Resource folder of the theme description texts.
    static constexpr std::string_view _themesSettings = "Settings/Themes";
    static constexpr std::string_view _pathRateData = "Settings/RateData";
    static constexpr std::string_view _pathAdsData = "Settings/AdsData";
    static constexpr std::string_view _path = " Path ";
    /// Precedes the resource-relative part of an asset path.
    static constexpr std::string_view _resources = "/Parbounce/Resources/";
    // An underscore before a capital letter is reserved in C++, hence the lowercase c.
    static constexpr std::string_view _canvas = "Canvas";
    static constexpr std::string_view _fieldPt = "FieldPt";
    static constexpr std::string_view _isUnlocked = "IsUnlocked";
    /// Ends the resource-relative part of an asset path (before the extension).
    static constexpr std::string_view _dot = ".";
};

}  // namespace pb
