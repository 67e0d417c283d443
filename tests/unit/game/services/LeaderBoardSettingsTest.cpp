/*
 * Checks how leaderboard settings are read from JSON, first from a good record and then from
 * copies of it with one field spoiled. Each spoiled copy must end in a ContentError that carries
 * the file name and the JSON path of the bad field, so the faulty spot in the data can be found.
 * Good() builds a new record on every call, so no case sees the changes made by another.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "game/services/LeaderBoardSettings.h"

namespace pb {
namespace {

// The two achievements differ in every field, so a mix-up of entries or platforms shows in the
// values read.
nlohmann::json Good() {
    return {{"doAuthenticate", true},
            {"leaderboardIdIOS", "ios.best"},
            {"leaderboardIdAndroid", "android_best"},
            {"doOpenDirectly", false},
            {"useAchievs", true},
            {"achievements",
             {{{"nameAchievs", "Five"}, {"idIOS", "i5"}, {"idAndroid", "a5"}, {"value", 5}},
              {{"nameAchievs", "Ten"}, {"idIOS", "i10"}, {"idAndroid", "a10"}, {"value", 10}}}}};
}

TEST(LeaderBoardSettings, ReadsEveryFieldAndPicksThePlatformsIdentifiers) {
    auto s = LeaderBoardSettings::Settings::Read(JsonReader(Good(), "lb.json"));
    EXPECT_TRUE(s.DoAuthenticate());
    EXPECT_FALSE(s.DoOpenDirectly());
    EXPECT_TRUE(s.UseAchievs());
    EXPECT_EQ(s.LeaderboardIDFor("iOS"), "ios.best");
    EXPECT_EQ(s.LeaderboardIDFor("Android"), "android_best");
    // A platform that is neither iOS nor Android falls back to the Android identifier.
    EXPECT_EQ(s.LeaderboardIDFor("Linux"), "android_best");
    EXPECT_EQ(s.LeaderboardID(), "android_best") << "this machine is no iOS device";
    ASSERT_EQ(s.Achievements().size(), 2u);
    const AchievementData& ten = s.Achievements()[1];
    EXPECT_EQ(ten.NameAchievs(), "Ten");
    EXPECT_EQ(ten.IdFor("iOS"), "i10");
    EXPECT_EQ(ten.Id(), "a10");
    EXPECT_EQ(ten.Value(), 10);

    LeaderBoardSettings holder(s);
    EXPECT_EQ(holder.settings().leaderboardIdIOS, "ios.best");
}

TEST(LeaderBoardSettings, ABrokenRecordNamesTheField) {
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* where;
    } cases[] = {
        {"/doAuthenticate", "yes", "/doAuthenticate"},
        {"/leaderboardIdAndroid", "", "/leaderboardIdAndroid"},
        {"/leaderboardIdIOS", std::string(300, 'x'), "/leaderboardIdIOS"},
        {"/achievements", 3, "/achievements"},
        {"/achievements/0/value", 0, "/achievements/0/value"},
        {"/achievements/1/idAndroid", "a5", "/achievements/1/idAndroid"},
        {"/achievements/1/idIOS", "CoinsCount", "/achievements/1/idIOS"},
        {"/achievements/0/idAndroid", "IsThemeUnlockdesert", "/achievements/0/idAndroid"},
        {"/achievements/0/nameAchievs", "", "/achievements/0/nameAchievs"},
        {"/achievements/0/extra", 1, "/achievements/0/extra"},
        {"/doOpenDirectlyy", true, "/doOpenDirectlyy"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = Good();
        // Assigning through a pointer replaces a field or adds a missing one, so
        // /achievements/0/extra and /doOpenDirectlyy become unknown fields. Setting achievement
        // 1's idAndroid to a5 repeats achievement 0's, and the error must name the later of the
        // two.
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            LeaderBoardSettings::Settings::Read(JsonReader(j, "lb.json"));
            // Reached only when Read did not throw; the failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "lb.json");
            EXPECT_EQ(e.jsonPath(), c.where) << e.what();
        }
    }
    nlohmann::json missing = Good();
    missing.erase("useAchievs");
    EXPECT_THROW(LeaderBoardSettings::Settings::Read(JsonReader(missing, "lb.json")), ContentError);
}

}  // namespace
}  // namespace pb
