/*
 * Drives a local games service together with its leaderboard and achievements screens, loaded from
 * a scene into a headless engine. A call on the service queues a task for a worker thread that
 * owns the store; its answer waits until the main thread pumps, and only then do callbacks run and
 * screens fill. The tests therefore flush before they look at a result, or hold back the pump to
 * see the state in between. The local player must be signed in first, since reports and screens
 * are refused until then. Two tests at the end stand apart: one cleans player names, the other
 * loads a screen that lacks its parts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

// The real screens are included under a plain canvas, so the tests check the shipped layout. Paths
// such as "Canvas/GamesScreens/Leaderboard/Panel/Title" depend on the names in that included
// scene.
constexpr const char* kScene = R"({"objects": [{
    "name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 1}],
    "children": [{"include": "Scenes/Game/GamesScreens.json"}]
}]})";

constexpr std::int64_t kNow = 1766620800;  // 2025-12-25 00:00 UTC

// The row must have a part of this name with a Text on it, as the result is used without a check.
std::string TextOf(GameObject& row, const char* part) {
    return row.transform().Find(part)->gameObject().GetComponent<Text>()->text();
}
// Reads the part's own flag, so it can be true while a parent is hidden.
bool Shown(GameObject& row, const char* part) {
    return row.transform().Find(part)->gameObject().activeSelf();
}

// Members are destroyed in reverse order, so the service goes first, while the engine's log and
// the scene with its screens still exist. The in-memory database belongs to the service, and the
// tests reach it only through UseStore.
struct LocalGames : ::testing::Test {
    test::HeadlessEngine eng;
    Scene scene{*eng};
    LocalGamesService games{eng->log(), ":memory:", "ann"};
    LeaderboardScreen* board = nullptr;
    AchievementsScreen* achievements = nullptr;

    LocalGames() {
        eng->log().SetStderr(false);
        PrefabLoader(*eng, eng->registry()).LoadScene(kScene, "test.json", scene);
        // Each root overwrites both pointers, which works because the scene has a single root, the
        // canvas.
        for (const auto& root : scene.roots()) {
            board = root->GetComponentInChildren<LeaderboardScreen>(true);
            achievements = root->GetComponentInChildren<AchievementsScreen>(true);
        }
        // A fixed clock lets the tests compare stored dates and their text exactly.
        games.SetClock([] { return kNow; });
        // The scene already owns the screens through shared pointers, so the service gets pointers
        // that share that ownership and not a second, separate one.
        games.PlugScreens(
            std::static_pointer_cast<LeaderboardScreen>(board->shared_from_this()),
            std::static_pointer_cast<AchievementsScreen>(achievements->shared_from_this()));
        // Only the board "best" has a title here, so a test can use "speed" for a board nobody
        // described. The second achievement has no icon path.
        games.Describe({{{"best", "Best level"}},
                        {{"level_5", "Warming up", "Reach level 5", "Textures/achiev_level_5"},
                         {"level_10", "On the fairway", "Reach level 10", ""}}});
    }
    void SignIn() {
        bool result = false;
        games.Authenticate([&](bool ok) { result = ok; });
        // Waits for the worker and delivers the answer, so the callback has run before the local
        // it refers to goes away.
        games.Flush();
        ASSERT_TRUE(result);
    }
    // False covers both a failed write and a report that was dropped because nobody is signed in.
    bool Report(std::int64_t value, const char* board = "best") {
        bool result = false;
        games.ReportScore(value, board, [&](bool ok) { result = ok; });
        games.Flush();
        return result;
    }
    /// Another player's score, written straight to the store.
    void Seed(const std::string& player, std::int64_t value, std::int64_t date = kNow) {
        // The task runs later on the worker, when this function may have returned, so it takes
        // copies of the arguments. There is no flush: whatever is asked next is queued behind it.
        games.UseStore([=](GamesStore& store) { store.AddScore("best", player, value, date); });
    }
    std::vector<GamesStore::Score> StoredScores(const char* board = "best") {
        std::vector<GamesStore::Score> scores;
        // Capturing the local by reference works because the flush below does not return before
        // the task has filled it.
        games.UseStore([&](GamesStore& store) { scores = store.Scores(board); });
        games.Flush();
        return scores;
    }
    void ShowBoard(std::string_view id) {
        games.ShowLeaderboardUI(id);
        games.Flush();
    }
};

TEST_F(LocalGames, NothingIsReportedOrShownWhileNobodyIsSignedIn) {
    LogCapture log(eng->log());
    EXPECT_FALSE(games.IsAuthenticated());
    // The name "ann" was given to the constructor, but it is not reported before the sign-in.
    EXPECT_EQ(games.LocalPlayerId(), "");
    EXPECT_FALSE(Report(9));
    games.ShowLeaderboardUI("best");
    games.ShowAchievementsUI();
    EXPECT_FALSE(board->isShown());
    EXPECT_FALSE(achievements->isShown());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no player is signed in"));

    SignIn();
    EXPECT_EQ(games.LocalPlayerId(), "ann");
    // Signing in later must not bring the 9 back, so a refused report is not queued for then.
    EXPECT_TRUE(StoredScores().empty()) << "the early report was dropped";
}

TEST_F(LocalGames, TheLeaderboardListsEveryScoreBestFirstWithThePlayersBestHighlighted) {
    SignIn();
    EXPECT_TRUE(Report(5));
    EXPECT_TRUE(Report(12));
    // Reporting the same value again succeeds but makes no new row, so the board ends with three:
    // 12, 8 and 5.
    EXPECT_TRUE(Report(12));
    // One day earlier, in seconds.
    Seed("bob", 8, kNow - 86400);
    ShowBoard("best");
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
    // The vertical position grows upwards, so a row further down has the smaller value.
    EXPECT_GT(y(0), y(1));
    EXPECT_GT(y(1), y(2));

    std::vector<GamesScore> loaded;
    games.LoadScores("best", [&](std::vector<GamesScore> s) { loaded = std::move(s); });
    games.Flush();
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
    ShowBoard("best");
    ASSERT_TRUE(board->isShown());
    EXPECT_TRUE(board->rows().empty());
    EXPECT_TRUE(scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Empty")->activeSelf());
    EXPECT_EQ(board->EmptyText()->text(), "No scores yet");

    // Values 100 to 139 all beat the 3 reported next, which puts the player in the last row: index
    // 40, rank 41.
    for (int i = 0; i < 40; ++i) Seed("p" + std::to_string(i), 100 + i);
    EXPECT_TRUE(Report(3));
    ShowBoard("best");
    EXPECT_FALSE(scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Empty")->activeSelf());
    ASSERT_EQ(board->rows().size(), 41u);
    EXPECT_EQ(TextOf(*board->rows()[40], "Rank"), "41");
    EXPECT_TRUE(Shown(*board->rows()[40], "Highlight"));
    auto* content = scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Scroll/Content")
                        ->GetComponent<RectTransform>();
    // Moving the content up, to a positive position, is what brings lower rows into view.
    EXPECT_GT(content->anchoredPosition().y, 0) << "scrolled down to the player's row";
    // 41 rows of 90 units are 3690, so the content has to be taller than that for the last row to
    // be reached.
    EXPECT_GT(content->rect().height, 41 * 90.0f);
}

TEST_F(LocalGames, WithoutAnIdOneBoardOpensDirectlyAndSeveralAreListed) {
    SignIn();
    EXPECT_TRUE(Report(7));
    // An empty id asks for the list of boards, but with one board on record the list is skipped
    // and its scores are shown.
    ShowBoard("");
    ASSERT_EQ(board->rows().size(), 1u);
    EXPECT_EQ(TextOf(*board->rows()[0], "Value"), "7");

    EXPECT_TRUE(Report(30, "speed"));
    ShowBoard("");
    EXPECT_EQ(
        scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Title")->GetComponent<Text>()->text(),
        "Leaderboards");
    // One row per board now. The list reuses the score rows: the board's title stands in the
    // Player column and the best value in Value.
    ASSERT_EQ(board->rows().size(), 2u);
    EXPECT_EQ(TextOf(*board->rows()[0], "Player"), "Best level");
    EXPECT_EQ(TextOf(*board->rows()[0], "Value"), "7");
    // This board was never described, so its id serves as the title.
    EXPECT_EQ(TextOf(*board->rows()[1], "Player"), "speed");
}

TEST_F(LocalGames, AchievementsShowLockedUnlockedWithTheDateAndProgress) {
    SignIn();
    bool ok = false;
    games.ReportProgress("level_5", 100, [&](bool r) { ok = r; });
    games.ReportProgress("level_10", 40, nullptr);
    // Queued behind both reports, so the screen shows their effect without a flush in between.
    games.ShowAchievementsUI();
    games.Flush();
    EXPECT_TRUE(ok);
    ASSERT_TRUE(achievements->isShown());
    ASSERT_EQ(achievements->rows().size(), 2u);
    GameObject& first = *achievements->rows()[0];
    EXPECT_EQ(TextOf(first, "Name"), "Warming up");
    EXPECT_EQ(TextOf(first, "Description"), "Reach level 5");
    EXPECT_EQ(TextOf(first, "Status"), "Unlocked " + LocalGamesService::FormatDate(kNow));
    EXPECT_FALSE(Shown(first, "Lock"));
    Image* icon = first.transform().Find("Icon")->gameObject().GetComponent<Image>();
    ASSERT_NE(icon->sprite(), nullptr);
    // Compares pointers, which relies on the asset cache handing out the same sprite for the same
    // path.
    EXPECT_EQ(icon->sprite(), eng->renderAssets().LoadSprite("Textures/achiev_level_5"));
    EXPECT_EQ(icon->color(), Color::White());

    GameObject& second = *achievements->rows()[1];
    EXPECT_EQ(TextOf(second, "Status"), "40 %");
    EXPECT_TRUE(Shown(second, "Lock"));
    // A locked achievement has its icon dimmed through the colour's alpha.
    EXPECT_LT(second.transform().Find("Icon")->gameObject().GetComponent<Image>()->color().a, 1);
}

TEST_F(LocalGames, CallsAreAnsweredInTheOrderMadeAndEachSeesTheWritesBeforeIt) {
    SignIn();
    // Nothing is waited for between the calls: each is queued behind the ones before it.
    std::vector<std::string> answers;
    games.ReportScore(5, "best",
                      [&](bool ok) { answers.push_back("score 5 " + std::to_string(ok)); });
    games.ReportScore(12, "best",
                      [&](bool ok) { answers.push_back("score 12 " + std::to_string(ok)); });
    // Queued after both reports and before any flush, so it must list 12 and 5 although neither
    // report has been answered yet.
    games.LoadScores("best", [&](std::vector<GamesScore> s) {
        std::string text = "load";
        for (const GamesScore& score : s) text += " " + score.formattedValue;
        answers.push_back(text);
    });
    // Progress goes up in the order reported and never back.
    struct Step {
        double percent;
        // Only the start of the status, because the unlock date follows "Unlocked".
        const char* status;
    } steps[] = {{40, "40 %"}, {70, "70 %"}, {30, "70 %"}, {100, "Unlocked"}, {50, "Unlocked"}};
    // The highest percent so far is what counts: 40, 70, 70, 100, 100. The 30 and the 50 change
    // nothing on the screen.
    for (const Step& step : steps) {
        // The step is captured by value, so the answer does not depend on the loop variable.
        games.ReportProgress("level_10", step.percent, [&, step](bool ok) {
            answers.push_back("progress " + std::to_string(static_cast<int>(step.percent)) + " " +
                              std::to_string(ok));
        });
        std::vector<GamesStore::Progress> seen;
        games.UseStore([&](GamesStore& store) { seen = store.AllProgress("ann"); });
        games.Flush();
        // The row shown by the next lines exists only if the report was stored; one row also means
        // that repeated reports update it and do not add to it.
        ASSERT_EQ(seen.size(), 1u);
        games.ShowAchievementsUI();
        games.Flush();
        // Rows follow the order of Describe, which puts level_10 at index 1. Finding the text at
        // position 0 means that the status begins with it.
        EXPECT_EQ(TextOf(*achievements->rows()[1], "Status").rfind(step.status, 0), 0u)
            << "after " << step.percent << ": " << TextOf(*achievements->rows()[1], "Status");
    }
    // The first flush in the loop delivers the three answers from above before that of the first
    // progress. Reports that raised nothing are answered with success too.
    EXPECT_EQ(answers, (std::vector<std::string>{"score 5 1", "score 12 1", "load 12 5",
                                                 "progress 40 1", "progress 70 1", "progress 30 1",
                                                 "progress 100 1", "progress 50 1"}));
}

TEST_F(LocalGames, AnswersArriveAtThePumpOnTheMainThreadAfterTheCallReturns) {
    const std::thread::id main = std::this_thread::get_id();
    bool signedIn = false;
    std::thread::id answeredOn;
    games.Authenticate([&](bool ok) {
        signedIn = ok;
        answeredOn = std::this_thread::get_id();
    });
    EXPECT_TRUE(games.IsAuthenticated()) << "the local player is signed in at once";
    int reported = 0;
    // A success adds 1 and a failure 100, so a total of 1 can only mean a single successful
    // answer.
    games.ReportScore(9, "best", [&](bool ok) { reported += ok ? 1 : 100; });
    // Wait until the worker has done both tasks: a task queued after them has run.
    std::atomic<bool> reached{false};
    games.UseStore([&](GamesStore&) { reached = true; });
    // Polls for up to about five seconds. Flush cannot be used here, as it would deliver the
    // answers that must still be waiting.
    for (int i = 0; i < 500 && !reached; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(reached);
    EXPECT_FALSE(signedIn) << "answers wait for the pump";
    EXPECT_EQ(reported, 0);

    games.Pump();
    EXPECT_TRUE(signedIn);
    // The callback must run on the thread that pumps, not on the worker; game code touched by it
    // then needs no locks.
    EXPECT_EQ(answeredOn, main);
    EXPECT_EQ(reported, 1);
    games.Pump();
    EXPECT_EQ(reported, 1) << "each answer is delivered once";
}

TEST_F(LocalGames, AScreenOpensAtOnceAndIsFilledWhenItsAnswerComes) {
    SignIn();
    EXPECT_TRUE(Report(12));
    // Looked up once and read to the end of the test, since the screen changes this text in place
    // for each board.
    Text* title = scene.Find("Canvas/GamesScreens/Leaderboard/Panel/Title")->GetComponent<Text>();

    games.ShowLeaderboardUI("best");
    ASSERT_TRUE(board->isShown()) << "opened before the answer";
    EXPECT_TRUE(board->waiting());
    // The title comes from the description and needs no answer from the store, so it is there
    // before the rows.
    EXPECT_EQ(title->text(), "Best level");
    EXPECT_TRUE(board->rows().empty());
    EXPECT_EQ(board->EmptyText()->text(), "") << "not \"No scores yet\" while it waits";
    games.Flush();
    EXPECT_FALSE(board->waiting());
    ASSERT_EQ(board->rows().size(), 1u);
    EXPECT_EQ(TextOf(*board->rows()[0], "Value"), "12");

    // Closed before its answer: the answer does not open it again.
    games.ShowLeaderboardUI("best");
    ASSERT_TRUE(scene.Service<UiHandlerRegistry>().Invoke(
        "LeaderboardScreen.BtnBack", scene.Find("Canvas/GamesScreens/Leaderboard/Panel/BtnBack")));
    // The answer to the closed request is delivered here and has to be ignored.
    games.Flush();
    EXPECT_FALSE(board->isShown());

    // Asked twice: the later request's answer is what stays.
    EXPECT_TRUE(Report(30, "speed"));
    games.ShowLeaderboardUI("speed");
    // Replaces the request for "speed" while that one is still waiting. Its result is the list of
    // both boards, so two rows and the title "Leaderboards" tell it from the single row of
    // "speed".
    games.ShowLeaderboardUI("");
    games.Flush();
    EXPECT_EQ(title->text(), "Leaderboards");
    ASSERT_EQ(board->rows().size(), 2u);

    // The achievements screen waits the same way, its summary cleared meanwhile.
    games.ReportProgress("level_5", 100, nullptr);
    games.ShowAchievementsUI();
    Text* summary =
        scene.Find("Canvas/GamesScreens/Achievements/Panel/Header/Summary")->GetComponent<Text>();
    ASSERT_TRUE(achievements->isShown());
    EXPECT_TRUE(achievements->waiting());
    EXPECT_EQ(summary->text(), "");
    games.Flush();
    ASSERT_EQ(achievements->rows().size(), 2u);
    // Two achievements are described and only level_5 was reported, so one of two is unlocked.
    EXPECT_EQ(summary->text(), "1 of 2 unlocked");
}

TEST(LocalGamesServiceNames, PlayerNamesArePrintableAndBounded) {
    struct Case {
        // Surrounding spaces are trimmed and control characters removed without a space in their
        // place, so "a\nb\tc" becomes "abc". A name with nothing left becomes "Player", and a long
        // one is cut to the maximum.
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
    // The name depends on the machine the test runs on, so the check asks only that there is one.
    EXPECT_FALSE(LocalGamesService::LoginName().empty());
}

TEST(GamesScreenContent, AScreenWithoutItsPartsStopsTheLoadNamingThePart) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    // The panel is present but has no title, so the load gets as far as the screen's parts and
    // must stop at the first one missing.
    const char* broken = R"({"objects": [{"name": "Canvas",
        "components": [{"type": "Canvas"}],
        "children": [{"name": "Board", "components": [{"type": "LeaderboardScreen"}],
                      "children": [{"name": "Panel"}]}]}]})";
    try {
        PrefabLoader(*eng, eng->registry()).LoadScene(broken, "broken.json", scene);
        // Reached only if nothing was thrown; it fails the test and returns from it.
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        // The error must carry the name passed to LoadScene, so that a content author knows which
        // file to open.
        EXPECT_EQ(e.file(), "broken.json");
        // Looks for the path of the part anywhere in the message, leaving the wording around it
        // free to change.
        EXPECT_NE(e.problem().find("Panel/Title"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pb
