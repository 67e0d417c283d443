#pragma once
// One achievement of the game: a name, its identifiers on each platform and the best level
// that unlocks it.

#include <string>
#include <string_view>

namespace pb {

class JsonReader;

struct AchievementData {
    std::string nameAchievs;
    std::string idIOS;
    std::string idAndroid;
    int value = 0;

    const std::string& NameAchievs() const { return nameAchievs; }
    /// idIOS when the app runs on iOS, otherwise idAndroid.
    const std::string& Id() const;
    /// The same for a platform name as Application::platform() gives it.
    const std::string& IdFor(std::string_view platform) const;
    int Value() const { return value; }

    /// Every field is required: the name and both identifiers not empty (at most 256 bytes),
    /// the value at least 1. An identifier is also the key of its unlock flag in the progress
    /// store, so one that names another stored value is refused.
    static AchievementData Read(const JsonReader& json);
};

}  // namespace pb
