#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

constexpr const char* kScene = R"({"objects": [{
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 1}],
    "children": [{"include": "Scenes/Game/GamesScreens.json"}]
}]})";

constexpr std::int64_t kNow = 1766620800;  // 2025-12-25 00:00 UTC

std::string TextOf(GameObject& row, const char* part) {
    return row.transform().Find(part)->gameObject().GetComponent<Text>()->text();
}
bool Shown(GameObject& row, const char* part) {
    return row.transform().Find(part)->gameObject().activeSelf();
}

struct LocalGames : ::testing::Test {
    test::HeadlessEngine eng;
    Scene scene{*eng};
    LocalGamesService games{eng->log(), ":memory:", "ann"};
    LeaderboardScreen* board = nullptr;
    AchievementsScreen* achievements = nullptr;

    LocalGames() {
        eng->log().SetStderr(false);
        PrefabLoader(*eng, eng->registry()).LoadScene(kScene, "test.json", scene);
        for (const auto& root : scene.roots()) {
            board = root->GetComponentInChildren<LeaderboardScreen>(true);
            achievements = root->GetComponentInChildren<AchievementsScreen>(true);
        }
        games.SetClock([] { return kNow; });
        games.PlugScreens(
            std::static_pointer_cast<LeaderboardScreen>(board->shared_from_this()),
            std::static_pointer_cast<AchievementsScreen>(achievements->shared_from_this()));
        games.Describe({{{"best", "Best level"}},
                        {{"level_5", "Warming up", "Reach level 5", "Textures/achiev_level_5"},
                         {"level_10", "On the fairway", "Reach level 10", ""}}});
    }
    void SignIn() {
        bool result = false;
        games.Authenticate([&](bool ok) { result = ok; });
        ASSERT_TRUE(result);
    }
    bool Report(std::int64_t value, const char* board = "best") {
        bool result = false;
        games.ReportScore(value, board, [&](bool ok) { result = ok; });
        return result;
    }
};

TEST_F(LocalGames, NothingIsReportedOrShownWhileNobodyIsSignedIn) {
    LogCapture log(eng->log());
    EXPECT_FALSE(games.IsAuthenticated());
    EXPECT_EQ(games.LocalPlayerId(), "");
    EXPECT_FALSE(Report(9));
    games.ShowLeaderboardUI("best");
    games.ShowAchievementsUI();
    EXPECT_FALSE(board->isShown());
    EXPECT_FALSE(achievements->isShown());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no player is signed in"));

    SignIn();
    EXPECT_EQ(games.LocalPlayerId(), "ann");
    EXPECT_TRUE(games.store().Scores("best").empty()) << "the early report was dropped";
}

TEST_F(LocalGames, TheLeaderboardListsEveryScoreBestFirstWithThePlayersBestHighlighted) {
    SignIn();
    EXPECT_TRUE(Report(5));
    EXPECT_TRUE(Report(12));
    EXPECT_TRUE(Report(12));
    games.store().AddScore("best", "bob", 8, kNow - 86400);
    games.ShowLeaderboardUI("best");
    ASSERT_TRUE(board->isShown());
    EXPECT_EQ(
        scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Title")->GetComponent<Text>()->text(),
        "Best level");
    ASSERT_EQ(board->rows().size(), 3u);
    GameObject& top = *board->rows()[0];
    EXPECT_EQ(TextOf(top, "Rank"), "1");
    EXPECT_EQ(TextOf(top, "Player"), "ann");
    EXPECT_EQ(TextOf(top, "Value"), "12");
    EXPECT_EQ(TextOf(top, "Date"), LocalGamesService::FormatDate(kNow));
    EXPECT_TRUE(Shown(top, "Highlight"));
    EXPECT_EQ(TextOf(*board->rows()[1], "Player"), "bob");
    EXPECT_FALSE(Shown(*board->rows()[1], "Highlight"));
    EXPECT_EQ(TextOf(*board->rows()[2], "Value"), "5");
    EXPECT_FALSE(Shown(*board->rows()[2], "Highlight")) << "only the best is marked";
    // Rows stack downwards without overlapping.
    auto y = [&](int i) {
        return board->rows()[i]->GetComponent<RectTransform>()->anchoredPosition().y;
    };
    EXPECT_GT(y(0), y(1));
    EXPECT_GT(y(1), y(2));

    std::vector<GamesScore> loaded;
    games.LoadScores("best", [&](std::vector<GamesScore> s) { loaded = std::move(s); });
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].formattedValue, "12");
    EXPECT_EQ(loaded[0].playerId, "ann");
    EXPECT_EQ(loaded[0].date, kNow);

    // Back hides it.
    ASSERT_TRUE(scene.Service<UiHandlerRegistry>().Invoke(
        "LeaderboardScreen.BtnBack", scene.Find("Canvas/GamesScreens/Leaderboard/Panel/BtnBack")));
    EXPECT_FALSE(board->isShown());
}

TEST_F(LocalGames, AnEmptyBoardSaysSoAndALongOneScrollsToThePlayersBest) {
    SignIn();
    games.ShowLeaderboardUI("best");
    ASSERT_TRUE(board->isShown());
    EXPECT_TRUE(board->rows().empty());
    EXPECT_TRUE(scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Empty")->activeSelf());
    EXPECT_EQ(board->EmptyText()->text(), "No scores yet");

    for (int i = 0; i < 40; ++i)
        games.store().AddScore("best", "p" + std::to_string(i), 100 + i, kNow);
    EXPECT_TRUE(Report(3));
    games.ShowLeaderboardUI("best");
    EXPECT_FALSE(scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Empty")->activeSelf());
    ASSERT_EQ(board->rows().size(), 41u);
    EXPECT_EQ(TextOf(*board->rows()[40], "Rank"), "41");
    EXPECT_TRUE(Shown(*board->rows()[40], "Highlight"));
    auto* content = scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Scroll/Content")
                        ->GetComponent<RectTransform>();
    EXPECT_GT(content->anchoredPosition().y, 0) << "scrolled down to the player's row";
    EXPECT_GT(content->rect().height, 41 * 90.0f);
}

TEST_F(LocalGames, WithoutAnIdOneBoardOpensDirectlyAndSeveralAreListed) {
    SignIn();
    EXPECT_TRUE(Report(7));
    games.ShowLeaderboardUI("");
    ASSERT_EQ(board->rows().size(), 1u);
    EXPECT_EQ(TextOf(*board->rows()[0], "Value"), "7");

    EXPECT_TRUE(Report(30, "speed"));
    games.ShowLeaderboardUI("");
    EXPECT_EQ(
        scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Title")->GetComponent<Text>()->text(),
        "Leaderboards");
    ASSERT_EQ(board->rows().size(), 2u);
    EXPECT_EQ(TextOf(*board->rows()[0], "Player"), "Best level");
    EXPECT_EQ(TextOf(*board->rows()[0], "Value"), "7");
    EXPECT_EQ(TextOf(*board->rows()[1], "Player"), "speed");
}

TEST_F(LocalGames, AchievementsShowLockedUnlockedWithTheDateAndProgress) {
    SignIn();
    bool ok = false;
    games.ReportProgress("level_5", 100, [&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    games.ReportProgress("level_10", 40, nullptr);
    games.ShowAchievementsUI();
    ASSERT_TRUE(achievements->isShown());
    ASSERT_EQ(achievements->rows().size(), 2u);
    GameObject& first = *achievements->rows()[0];
    EXPECT_EQ(TextOf(first, "Name"), "Warming up");
    EXPECT_EQ(TextOf(first, "Description"), "Reach level 5");
    EXPECT_EQ(TextOf(first, "Status"), "Unlocked " + LocalGamesService::FormatDate(kNow));
    EXPECT_FALSE(Shown(first, "Lock"));
    Image* icon = first.transform().Find("Icon")->gameObject().GetComponent<Image>();
    ASSERT_NE(icon->sprite(), nullptr);
    EXPECT_EQ(icon->sprite(), eng->renderAssets().LoadSprite("Textures/achiev_level_5"));
    EXPECT_EQ(icon->color(), Color::White());

    GameObject& second = *achievements->rows()[1];
    EXPECT_EQ(TextOf(second, "Status"), "40 %");
    EXPECT_TRUE(Shown(second, "Lock"));
    EXPECT_LT(second.transform().Find("Icon")->gameObject().GetComponent<Image>()->color().a, 1);
}

TEST(LocalGamesServiceNames, PlayerNamesArePrintableAndBounded) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ann", "ann"},
        {"  bob  ", "bob"},
        {"", "Player"},
        {"\x01\x02", "Player"},
        {"a\nb\tc", "abc"},
        {std::string(100, 'x'), std::string(LocalGamesService::kMaxPlayerName, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalGamesService::CleanPlayerName(c.in), c.out) << c.in;
    EXPECT_FALSE(LocalGamesService::LoginName().empty());
}

TEST(GamesScreenContent, AScreenWithoutItsPartsStopsTheLoadNamingThePart) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    const char* broken = R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}],
        "children": [{"name": "Board", "components": [{"type": "LeaderboardScreen"}],
                      "children": [{"name": "Panel"}]}]}]})";
    try {
        PrefabLoader(*eng, eng->registry()).LoadScene(broken, "broken.json", scene);
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "broken.json");
        EXPECT_NE(e.problem().find("Panel/Title"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pb
