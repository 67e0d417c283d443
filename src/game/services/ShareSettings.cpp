/*
 * Builds the share message, picks the store address by platform and reads both from JSON.
 */
#include "game/services/ShareSettings.h"

#include "engine/platform/Application.h"
#include "engine/scene/JsonReader.h"

namespace pb {

std::string ShareSettings::Settings::GetMessage(int level) const {
    // With "Level", 7, an empty tag and "You?" the result is "Level 7  You?", with two spaces.
    return reachLevel + " " + std::to_string(level) + " " + hashTagGame + " " + question;
}

const std::string& ShareSettings::Settings::GameUrl() const {
    return GameUrlFor(Application::platform());
}

const std::string& ShareSettings::Settings::GameUrlFor(std::string_view platform) const {
    // The match is exact, so desktop names also get urlAndroid. The reference lasts as long as
    // this Settings.
    return platform == "iOS" ? urlIOS : urlAndroid;
}

ShareSettings::Settings ShareSettings::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"reachLevel", "hashTagGame", "question", "urlAndroid", "urlIOS"});
    Settings s;
    s.reachLevel = json.String("reachLevel");
    s.hashTagGame = json.String("hashTagGame");
    s.question = json.String("question");
    s.urlAndroid = json.String("urlAndroid");
    s.urlIOS = json.String("urlIOS");
    return s;
}

}  // namespace pb
