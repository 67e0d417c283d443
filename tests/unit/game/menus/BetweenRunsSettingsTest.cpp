/*
 * Feeds hand-written records to the readers of the game-over and gift menu states and checks which
 * ones they refuse. Each group starts from a record the reader accepts, then breaks a copy of it
 * and expects a ContentError whose text names the offending key. MenuFixture supplies the engine
 * and scene the readers look things up in; Build is not called, so no menu handler exists here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/menus/MenuStateGift.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

/// The problem a reader reports for `json`, or "" when it accepts it.
template <class Read>
std::string Problem(const nlohmann::json& json, Read read) {
    try {
        // Only a ContentError counts as a reported problem; another exception type passes through
        // and fails the calling test.
        read(JsonReader(json, "MenuSettingsInstaller.json"));
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

TEST(BetweenRunsSettings, BadDesignerValuesAreNamedAtStartUp) {
    MenuFixture f;
    nlohmann::json gameOver = {
        {"clipCameraShot", {{"sound", "Sounds/camera_shutter"}, {"volume", 1}}},
        {"soundOn", "Textures/btn_sound_on"},
        {"soundOff", "Textures/btn_sound_off"},
        {"giftShowEvery", 3},
        {"linkToLike", "https://example.com"},
        {"useBtnResetAchiev", false}};
    auto readGameOver = [&](const JsonReader& r) { MenuStateGameOver::Settings::Read(r, *f.eng); };
    // Proves the base record is accepted, so a refusal below comes from the one key that was
    // changed.
    EXPECT_EQ(Problem(gameOver, readGameOver), "");
    struct Case {
        const char* key;
        nlohmann::json value;
    } bad[] = {{"giftShowEvery", 0}, {"giftShowEvery", 16}, {"soundOff", "Textures/no_such_icon"}};
    // Each case changes a fresh copy, so bad values don't pile up: giftShowEvery is refused at 0
    // and at 16, though 3 passed above.
    for (const Case& c : bad) {
        nlohmann::json broken = gameOver;
        broken[c.key] = c.value;
        std::string problem = Problem(broken, readGameOver);
        EXPECT_NE(problem.find(c.key), std::string::npos) << c.key << ": " << problem;
    }

    nlohmann::json gift = {{"coinsGet", {{"sound", "Sounds/coins_reward"}, {"volume", 1}}},
                           {"minCoins", 10},
                           {"maxCoins", 20}};
    auto readGift = [&](const JsonReader& r) { MenuStateGift::Settings::Read(r, *f.eng); };
    EXPECT_EQ(Problem(gift, readGift), "");
    // With 10 and 10 the fault is put on maxCoins, so an empty span is refused; with -1 and 5 the
    // order is right and only the negative minCoins is at fault.
    for (auto [min, max, key] : {std::tuple{10, 10, "maxCoins"}, std::tuple{-1, 5, "minCoins"}}) {
        nlohmann::json broken = gift;
        broken["minCoins"] = min;
        broken["maxCoins"] = max;
        std::string problem = Problem(broken, readGift);
        EXPECT_NE(problem.find(key), std::string::npos) << problem;
    }
}

TEST(BetweenRunsSettings, TheResetAchievementsButtonMayBeLeftOut) {
    MenuFixture f;
    nlohmann::json refs = nlohmann::json::parse(MenuFixture::kSceneRefs)["stateGameOver"];
    // A null reference reads as a null button, while a path that matches no object still throws
    // below.
    refs["btnResetAchievs"] = nullptr;
    SceneRefs sceneRefs(*f.scene, "MenuFixture.json");
    auto read = MenuStateGameOver::SceneObjSettings::Read(JsonReader(refs, "refs"), sceneRefs);
    EXPECT_EQ(read.BtnResetAchievs(), nullptr);
    refs["btnResetAchievs"] = "Canvas/NoSuchButton";
    EXPECT_THROW(MenuStateGameOver::SceneObjSettings::Read(JsonReader(refs, "refs"), sceneRefs),
                 ContentError);
}

}  // namespace
}  // namespace pb
