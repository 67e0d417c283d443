/*
 * Reads an achievement from JSON and picks the identifier that fits the platform. Read passes the
 * three texts through ReadText, which holds the identifiers to stricter rules than the name, and
 * then checks the value itself. Nothing is kept between calls.
 */
#include "game/services/AchievementData.h"

#include <array>

#include "engine/platform/Application.h"
#include "engine/scene/JsonReader.h"

namespace pb {

namespace {

constexpr std::size_t kMaxText = 256;

// The keys the progress store keeps other values under (an unlock flag stored there would
// overwrite them).
constexpr std::array<std::string_view, 16> kStoreKeys{"CoinsCount",
                                                      "BestLevelScore",
                                                      "GameOverCountSum",
                                                      "GameOversCountReported",
                                                      "IsSoundOn",
                                                      "IsRateUsShowed",
                                                      "IsTutorialPassed",
                                                      "Sessions",
                                                      "GiftCount",
                                                      "TotalPoints",
                                                      "TotalPointsReported",
                                                      "RewVideoCount",
                                                      "CurrentTheme",
                                                      "LastPlayed",
                                                      "Sharefb",
                                                      "adstype"};

// `isId` adds the two checks against the progress store's keys; an achievement may still be named
// "CoinsCount".
std::string ReadText(const JsonReader& json, std::string_view key, bool isId) {
    std::string text = json.String(key);
    if (text.empty()) json.FailAt(key, "must not be empty");
    // size() counts bytes, so text with multi-byte UTF-8 characters reaches the limit with fewer
    // than 256 characters.
    if (text.size() > kMaxText)
        json.FailAt(key, "must be at most " + std::to_string(kMaxText) + " bytes");
    if (isId) {
        // The comparison is exact and case-sensitive: "CoinsCount" is refused here, "coinscount"
        // is not.
        for (std::string_view taken : kStoreKeys)
            if (text == taken)
                json.FailAt(key, "\"" + text + "\" is a key of the progress store already");
        // 13 is the length of "IsThemeUnlock"; change both together. For a shorter text substr
        // returns what there is, which cannot match.
        if (std::string_view(text).substr(0, 13) == "IsThemeUnlock")
            json.FailAt(key, "must not start with IsThemeUnlock (the theme flags' keys)");
    }
    return text;
}

}  // namespace

const std::string& AchievementData::Id() const { return IdFor(Application::platform()); }

// Any name but exactly "iOS" selects the Android identifier. The reference points into this object
// and must not outlive it.
const std::string& AchievementData::IdFor(std::string_view platform) const {
    return platform == "iOS" ? idIOS : idAndroid;
}

AchievementData AchievementData::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"nameAchievs", "idIOS", "idAndroid", "value"});
    AchievementData a;
    a.nameAchievs = ReadText(json, "nameAchievs", false);
    // Both identifiers are checked whatever the platform, so a bad one shows up on either.
    a.idIOS = ReadText(json, "idIOS", true);
    a.idAndroid = ReadText(json, "idAndroid", true);
    a.value = json.Int("value");
    if (a.value < 1) json.FailAt("value", "must be at least 1");
    return a;
}

}  // namespace pb
