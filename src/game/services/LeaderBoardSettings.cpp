/*
 * Turns the designer's JSON record into settings and picks the leaderboard identifier for a
 * platform. Read reports a broken rule through the JSON reader, against the key or item concerned.
 */
#include "game/services/LeaderBoardSettings.h"

#include "engine/platform/Application.h"
#include "engine/scene/JsonReader.h"

namespace pb {

namespace {

std::string ReadId(const JsonReader& json, std::string_view key) {
    std::string id = json.String(key);
    if (id.empty()) json.FailAt(key, "must not be empty");
    // The size is in bytes, so an identifier with multi-byte characters reaches the limit with
    // fewer than 256 of them.
    if (id.size() > 256) json.FailAt(key, "must be at most 256 bytes");
    return id;
}

}  // namespace

const std::string& LeaderBoardSettings::Settings::LeaderboardID() const {
    return LeaderboardIDFor(Application::platform());
}

const std::string& LeaderBoardSettings::Settings::LeaderboardIDFor(
    std::string_view platform) const {
    // Only the exact name "iOS" selects the iOS identifier; every other name, even an empty one,
    // gets the Android one.
    return platform == "iOS" ? leaderboardIdIOS : leaderboardIdAndroid;
}

LeaderBoardSettings::Settings LeaderBoardSettings::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"doAuthenticate", "leaderboardIdIOS", "leaderboardIdAndroid",
                         "doOpenDirectly", "useAchievs", "achievements"});
    Settings s;
    s.doAuthenticate = json.Bool("doAuthenticate");
    s.leaderboardIdIOS = ReadId(json, "leaderboardIdIOS");
    s.leaderboardIdAndroid = ReadId(json, "leaderboardIdAndroid");
    s.doOpenDirectly = json.Bool("doOpenDirectly");
    s.useAchievs = json.Bool("useAchievs");
    JsonReader list = json.At("achievements");
    if (!list.IsArray()) list.Fail("must be an array");
    for (size_t i = 0; i < list.Size(); ++i) {
        JsonReader item = list.At(i);
        AchievementData a = AchievementData::Read(item);
        // Each platform is compared separately. Uniqueness matters because JHighScore keys its
        // pending reports and unlock flags by this identifier: two entries sharing one would be
        // unlocked together.
        for (const AchievementData& other : s.achievements) {
            if (other.idAndroid == a.idAndroid)
                item.FailAt("idAndroid", "\"" + a.idAndroid + "\" is used twice");
            if (other.idIOS == a.idIOS) item.FailAt("idIOS", "\"" + a.idIOS + "\" is used twice");
        }
        s.achievements.push_back(std::move(a));
    }
    return s;
}

}  // namespace pb
