/*
 * Checks how theme records are turned into a sorted list of themes and what happens to records
 * that are wrong. Some tests load the shipped records, others fill a temporary themes folder with
 * generated text and start an engine over that folder. The generated text is one valid record, and
 * a broken case is made from it by a single text replacement, so each such case has one known
 * fault. Results are judged by the names of the loaded themes and by the captured error log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ThemeGame.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/core/Tools.h"
#include "game/themes/ThemeLoader.h"
#include "game/themes/ThemeName.h"
#include "game/themes/ThemesController.h"

namespace pb {
namespace {

// Keeps the order of the list, so one comparison checks both which themes were loaded and how they
// were sorted.
std::vector<std::string> Names(const std::vector<Theme>& themes) {
    std::vector<std::string> names;
    for (const Theme& t : themes) names.push_back(t.name);
    return names;
}

/// A valid record in the record format, with a chosen name and shop order.
std::string Record(const std::string& name, int order) {
    // The same colour and texture text is used for each field of its kind. A replacement that is
    // to hit one certain field therefore has to include that field's key in its search text.
    const std::string white = R"({ "r": 1, "g": 1, "b": 1, "a": 1 })";
    const std::string tex =
        R"({ "pathTexture": "Assets/Parbounce/Resources/Textures/bg_normal.png", "color": )" +
        white + " }";
    return R"({ "name": ")" + name + R"(",
      "fieldsColors": { "colUp": )" +
           white + R"(, "colMiddle": )" + white + R"(, "colShadow": )" + white +
           R"(, "colGround": )" + white + R"( },
      "textures": { "backG": )" +
           tex + R"(, "themeObj": )" + tex + R"(, "environ": )" + tex + R"(, "flag": )" + tex +
           R"(, "holeAbove": )" + tex + R"(, "holeUnder": )" + tex +
           R"( },
      "menuSettings": { "pathThemeLogo": "Assets/Parbounce/Resources/Textures/theme_classic.png",
        "orderInMenu": )" +
           std::to_string(order) + R"(, "colTxtGameState": )" + white + R"(, "colTxtLevelHUD": )" +
           white + R"(, "colClockHUD": )" + white + R"(, "colTapToStart": )" + white + R"( },
      "coinSetting": { "min": 1, "max": 3, "chipIn": 5, "themeCost": 10 },
      "ballSettings": { "ballPic": )" +
           tex + R"(, "colDotsPunchCursor": )" + white + R"(,
        "trailPicPath": "Assets/Parbounce/Resources/Textures/trail.png",
        "pathBallPh2dMat": "Assets/Parbounce/Resources/Physics/BallNormal.json", "Gravity": 1 } })";
}

// Changes only the first occurrence. If the search text is not found, the test is marked as failed
// and the text comes back unchanged, so a case that no longer matches the record format shows up
// here and not just as a puzzling load result.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ThemeRecords, ShippedRecordsLoadInShopOrderWithoutErrors) {
    test::HeadlessEngine eng;
    LogCapture log(eng->log());
    std::vector<Theme> themes = ThemeLoader::LoadAll(eng->resources(), eng->log());
    EXPECT_EQ(Names(themes),
              (std::vector<std::string>{"Normal", "Desert", "Winter", "Space", "Maya", "Harbor"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Every shipped theme is restored at start (its name is a ThemesType), names assets that
// exist as the kind the controller loads, and looks and pays unlike the others.
TEST(ThemeRecords, ShippedRecordsNameExistingAssetsAndDifferFromEachOther) {
    test::HeadlessEngine eng;
    LogCapture log(eng->log());
    Engine& e = *eng;
    std::vector<Theme> themes = ThemeLoader::LoadAll(e.resources(), e.log());
    ASSERT_EQ(themes.size(), 6u);
    std::set<std::string> skies, balls, logos;
    // Starts below zero so that the first theme, which costs 0, passes the strict comparison in
    // the loop.
    int lastCost = -1;
    for (const Theme& t : themes) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(ThemesController::ParseThemesType(t.name));
        const ThemesTexturesEditor& tx = t.textures;
        for (const SavedTexture* s : {&tx.backG, &tx.themeObj, &tx.environ, &tx.flag, &tx.holeAbove,
                                      &tx.holeUnder, &t.ballSettings.ballPic}) {
            EXPECT_NE(Tools::LoadFromRes<Texture>(e, s->pathTexture), nullptr) << s->pathTexture;
        }
        EXPECT_NE(Tools::LoadFromRes<Texture>(e, t.ballSettings.trailPicPath), nullptr);
        EXPECT_NE(Tools::LoadFromRes<PhysicsMaterial2D>(e, t.ballSettings.pathBallPh2dMat),
                  nullptr);
        EXPECT_NE(Tools::LoadSprite(e, t.menuSettings.pathThemeLogo), nullptr);
        EXPECT_LT(t.coinSetting.min, t.coinSetting.max);
        // Strictly more than the largest coin reward: with the generated record's numbers, 5
        // against a max of 3 would pass and 3 would not.
        EXPECT_GT(t.coinSetting.chipIn, t.coinSetting.max);
        EXPECT_GT(t.coinSetting.themeCost, lastCost) << "dearer along the shop";
        lastCost = t.coinSetting.themeCost;
        // The sets drop duplicates, so a size of 6 after the loop means that no two themes share a
        // sky, a ball or a logo.
        skies.insert(tx.backG.pathTexture);
        balls.insert(t.ballSettings.ballPic.pathTexture);
        logos.insert(t.menuSettings.pathThemeLogo);
    }
    EXPECT_EQ(themes.front().coinSetting.themeCost, 0) << "the first theme is owned from the start";
    EXPECT_EQ(skies.size(), 6u);
    EXPECT_EQ(balls.size(), 6u);
    EXPECT_EQ(logos.size(), 6u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(ThemeRecords, EqualShopOrdersKeepTheirLoadOrder) {
    test::ThemeAssets assets;
    // The shop orders 2, 1, 1 and -5 sort to -5, 1, 1, 2. The two records with order 1 must come
    // out as B before C, and a negative order is allowed and goes first. The last file also shows
    // that a record is loaded without the .json ending.
    assets.Write("A.json", Record("Late", 2));
    assets.Write("B.json", Record("FirstOfTwo", 1));
    assets.Write("C.json", Record("SecondOfTwo", 1));
    assets.Write("D.txt", Record("Early", -5));
    EngineOptions o;
    // The folder has to be chosen before the engine is made, because the engine takes its options
    // at construction.
    o.assetsDir = assets.str();
    test::HeadlessEngine eng(o);
    std::vector<Theme> themes = ThemeLoader::LoadAll(eng->resources(), eng->log());
    EXPECT_EQ(Names(themes),
              (std::vector<std::string>{"Early", "FirstOfTwo", "SecondOfTwo", "Late"}));
}

// A record that cannot be read is left out with one error line naming its file, where in it
// and what is wrong; the others still load.
TEST(ThemeRecords, BrokenRecordsAreLeftOutWithTheirFileAndPlaceNamed) {
    const std::string good = Record("Broken", 0);
    // The expected text is a part of the log line, mostly the path of the field followed by the
    // complaint. For example, changing max from 3 to 0 while min stays 1 is reported at
    // /coinSetting/max. The misspelt key both adds an unknown field and leaves chipIn missing, and
    // the unknown one is what must be reported.
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"not JSON", "{ \"name\": ", "invalid JSON"},
        {"not an object", "[1, 2]", "a theme record is one JSON object"},
        {"missing record",
         Replaced(good, R"("coinSetting": { "min": 1, "max": 3, "chipIn": 5, "themeCost": 10 },)",
                  ""),
         "/coinSetting: missing field"},
        {"misspelt field", Replaced(good, "\"chipIn\"", "\"chipin\""),
         "/coinSetting/chipin: unknown field"},
        {"colour as text",
         Replaced(good, R"("colUp": { "r": 1, "g": 1, "b": 1, "a": 1 })", R"("colUp": "#ffffff")"),
         "/fieldsColors/colUp: a colour is an object"},
        {"channel above 1",
         Replaced(good, R"("colMiddle": { "r": 1,)", R"("colMiddle": { "r": 2,)"),
         "/fieldsColors/colMiddle/r: a colour channel lies from 0 to 1"},
        {"alpha missing",
         Replaced(good, R"("colGround": { "r": 1, "g": 1, "b": 1, "a": 1 })",
                  R"("colGround": { "r": 1, "g": 1, "b": 1 })"),
         "/fieldsColors/colGround/a: missing field"},
        {"max below min", Replaced(good, R"("max": 3)", R"("max": 0)"),
         "/coinSetting/max: max is one more"},
        {"negative price", Replaced(good, R"("themeCost": 10)", R"("themeCost": -1)"),
         "/coinSetting/themeCost: a coin count is 0 or more"},
        {"empty name", Replaced(good, R"("name": "Broken")", R"("name": "")"),
         "/name: a theme needs a name"},
        {"order as text", Replaced(good, R"("orderInMenu": 0)", R"("orderInMenu": "first")"),
         "/menuSettings/orderInMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ThemeAssets assets;
        // An intact record lies beside the broken one, to show that one bad file does not stop the
        // rest from loading.
        assets.CopyShipped("Normal");
        assets.Write("Broken.json", c.text);
        EngineOptions o;
        o.assetsDir = assets.str();
        test::HeadlessEngine eng(o);
        // The error is expected here, so it is kept off the test output; the capture still
        // receives it.
        eng->log().SetStderr(false);
        LogCapture log(eng->log());
        std::vector<Theme> themes = ThemeLoader::LoadAll(eng->resources(), eng->log());
        EXPECT_EQ(Names(themes), std::vector<std::string>{"Normal"});
        // This one must stop the test on failure, because the next line takes the last captured
        // line and there may be none.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string& line = log.Lines().back().text;
        EXPECT_NE(line.find("Settings/Themes/Broken"), std::string::npos) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

TEST(ThemeRecords, NamesCompareWithoutRegardToCase) {
    EXPECT_EQ(LowerThemeName("WinTer"), "winter");
    EXPECT_EQ(UpperThemeName("winter"), "WINTER");
    // The bytes of a non-ASCII letter and the digit pass through unchanged, so two names that
    // differ only in the case of such a letter stay different.
    EXPECT_EQ(LowerThemeName("Ä1"), "Ä1") << "only ASCII letters fold";
}

}  // namespace
}  // namespace pb
