/*
 * Checks how the share text is joined, which store page a platform gets and how strictly share
 * settings are read. The first two tests fill the settings directly through a helper with fixed
 * URLs, while the last one reads them from a JSON object and then asks for the message, so reading
 * and joining meet there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "game/services/ShareSettings.h"

namespace pb {
namespace {

ShareSettings::Settings Parts(std::string reach, std::string tag, std::string question) {
    ShareSettings::Settings s;
    s.reachLevel = std::move(reach);
    s.hashTagGame = std::move(tag);
    s.question = std::move(question);
    s.urlAndroid = "https://play.example.com/parbounce";
    s.urlIOS = "https://apps.example.com/parbounce";
    return s;
}

TEST(ShareSettings, MessageJoinsTheFourPartsWithSingleSpaces) {
    // An empty part still keeps its separator: with three empty texts and level 5 the result is
    // one space, the number, then two spaces.
    struct Case {
        ShareSettings::Settings settings;
        int level;
        std::string expected;
    } cases[] = {
        {Parts("R", "H", "Q"), 12, "R 12 H Q"},
        {Parts("", "", ""), 5, " 5  "},
        {Parts("I reached level", "#Parbounce", "Can you?"), 1,
         "I reached level 1 #Parbounce Can you?"},
        {Parts("R", "", "Q"), -3, "R -3  Q"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.settings.GetMessage(c.level), c.expected);
}

TEST(ShareSettings, GameUrlIsTheIosPageOnIosOnlyAndTheAndroidPageElsewhere) {
    ShareSettings::Settings s = Parts("R", "H", "Q");
    EXPECT_EQ(s.GameUrlFor("Android"), s.urlAndroid);
    EXPECT_EQ(s.GameUrlFor("iOS"), s.urlIOS);
    // A platform name that is neither of the two above falls back to the Android page.
    EXPECT_EQ(s.GameUrlFor("Linux"), s.urlAndroid);
    // This machine is no iOS device.
    EXPECT_EQ(&s.GameUrl(), &s.urlAndroid);
}

TEST(ShareSettings, ReadNeedsEveryFieldAndRefusesUnknownOnes) {
    nlohmann::json good = {{"reachLevel", "R"},
                           {"hashTagGame", "H"},
                           {"question", "Q"},
                           {"urlAndroid", "https://a"},
                           {"urlIOS", "https://i"}};
    ShareSettings::Settings s = ShareSettings::Settings::Read(JsonReader(good, "share.json"));
    EXPECT_EQ(s.GetMessage(3), "R 3 H Q");
    EXPECT_EQ(s.UrlIOS(), "https://i");

    nlohmann::json missing = good;
    missing.erase("question");
    EXPECT_THROW(ShareSettings::Settings::Read(JsonReader(missing, "share.json")), ContentError);
    nlohmann::json extra = good;
    // The required fields all stay in place, so the refusal can only come from this added key, and
    // the message has to name it.
    extra["hashtag"] = "typo";
    try {
        ShareSettings::Settings::Read(JsonReader(extra, "share.json"));
        FAIL() << "an unknown key was accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("hashtag"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pb
