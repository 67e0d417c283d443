/*
 * Tests the two static event hubs, GameEvent and GameTestEvent: who hears a raise, in what order
 * and with which argument, how a scene's end resets them, and what reaches the trace file.
 * Listeners append to a list of calls owned by the fixture, and the tests compare that list with
 * the expected order. Because the hubs outlive a single test, the fixture resets both before and
 * after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/events/HubResetList.h"
#include "engine/platform/Trace.h"
#include "engine/scene/Scene.h"
#include "game/core/GameEvent.h"
#include "game/core/GameTestEvent.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Calls = std::vector<std::string>;

// Holds a reference to the test's call list, so it must not be called once that test's fixture is
// gone.
struct Recorder {
    Recorder(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    Calls& calls;
    std::string name;
    void Hear() { calls.push_back(name); }
    void HearFlag(bool flag) { calls.push_back(name + (flag ? "(true)" : "(false)")); }
};

// The hubs are process-wide: every test starts and ends with them in their first state.
class GameEventTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetHubs(); }
    // Runs while calls still exists. Listeners refer to that member, so none may stay behind in
    // the hubs for the next test.
    void TearDown() override { ResetHubs(); }
    static void ResetHubs() {
        GameEvent::ResetToDefault();
        GameTestEvent::ResetToDefault();
    }
    Calls calls;
};

// Expands the pack into one listener count per event, in argument order, so events with different
// argument types can be listed together.
template <class... Ev>
std::vector<int> Counts(Ev&... events) {
    return {events.ListenerCount()...};
}

// Seven counts from GameEvent followed by eight from GameTestEvent, which is where the 15 in the
// tests comes from. An event added to a hub needs an entry here and a new total there.
std::vector<int> AllCounts() {
    std::vector<int> counts =
        Counts(GameEvent::OnLevelComplete, GameEvent::OnGameOverFromClose, GameEvent::OnOutOfBounds,
               GameEvent::OnTimeUp, GameEvent::OnNewSpot, GameEvent::OnRestartLevel,
               GameEvent::OnRestartGame);
    std::vector<int> test =
        Counts(GameTestEvent::RestartLevel, GameTestEvent::RestartNewGame, GameTestEvent::GameOver,
               GameTestEvent::GameOverWithGift, GameTestEvent::GameOverWithVideo,
               GameTestEvent::OutOfBounds, GameTestEvent::OnTimeUp, GameTestEvent::LevelComplete);
    counts.insert(counts.end(), test.begin(), test.end());
    return counts;
}

TEST_F(GameEventTest, UnheardEventsRunOnlyTheirDoNothingListener) {
    // A count of 1 is the first state: each event already holds its own do-nothing listener. The
    // same check after the raises shows that raising neither adds nor drops one.
    EXPECT_EQ(AllCounts(), std::vector<int>(15, 1));
    GameEvent::OnLevelComplete.Raise(true);
    GameEvent::OnGameOverFromClose.Raise();
    GameEvent::OnOutOfBounds.Raise();
    GameEvent::OnTimeUp.Raise();
    GameEvent::OnNewSpot.Raise();
    GameEvent::OnRestartLevel.Raise(false);
    GameEvent::OnRestartGame.Raise();
    GameTestEvent::RestartLevel.Raise();
    GameTestEvent::RestartNewGame.Raise();
    GameTestEvent::GameOver.Raise();
    GameTestEvent::GameOverWithGift.Raise();
    GameTestEvent::GameOverWithVideo.Raise();
    GameTestEvent::OutOfBounds.Raise();
    GameTestEvent::OnTimeUp.Raise();
    GameTestEvent::LevelComplete.Raise(true);
    EXPECT_EQ(AllCounts(), std::vector<int>(15, 1));
}

TEST_F(GameEventTest, ListenersRunInSubscriptionOrderWithTheArgument) {
    auto game = std::make_shared<Recorder>(calls, "game");
    auto themes = std::make_shared<Recorder>(calls, "themes");
    GameEvent::OnRestartGame.Add(game, &Recorder::Hear);
    GameEvent::OnRestartGame.Add(themes, &Recorder::Hear);
    GameEvent::OnRestartLevel.Add(game, &Recorder::HearFlag);
    GameEvent::OnRestartLevel.Add(themes, &Recorder::HearFlag);
    GameEvent::OnRestartGame.Raise();
    GameEvent::OnRestartLevel.Raise(false);
    EXPECT_EQ(calls, (Calls{"game", "themes", "game(false)", "themes(false)"}));
}

TEST_F(GameEventTest, ARaiseInsideAListenerEndsBeforeTheOuterPassGoesOn) {
    auto inner = std::make_shared<Recorder>(calls, "newspot");
    auto themes = std::make_shared<Recorder>(calls, "themes");
    GameEvent::OnNewSpot.Add(inner, &Recorder::Hear);
    // Here the listener is a lambda registered under a plain address, not a shared object with a
    // member function.
    GameEvent::OnRestartGame.Add(&calls, [this] {
        calls.push_back("restart");
        GameEvent::OnNewSpot.Raise();
        calls.push_back("restart done");
    });
    GameEvent::OnRestartGame.Add(themes, &Recorder::Hear);
    GameEvent::OnRestartGame.Raise();
    // Raising the inner event runs its listener at once, so "newspot" lands between the two
    // restart entries, and "themes", added later to the outer event, comes last.
    EXPECT_EQ(calls, (Calls{"restart", "newspot", "restart done", "themes"}));
}

TEST_F(GameEventTest, SceneTeardownReturnsBothHubsToTheirFirstState) {
    // Lives outside the block, so the silence checked after it comes from the reset and not from a
    // listener that has died.
    auto game = std::make_shared<Recorder>(calls, "game");
    {
        test::HeadlessEngine eng;
        Scene scene(*eng);
        HubResetList& resets = scene.Service<HubResetList>();
        GameEvent::RegisterReset(resets);
        GameTestEvent::RegisterReset(resets);
        // One reset entry per event of both hubs.
        EXPECT_EQ(resets.size(), 15);
        GameEvent::OnTimeUp.Add(game, &Recorder::Hear);
        GameEvent::OnLevelComplete.Add(game, &Recorder::HearFlag);
        GameTestEvent::LevelComplete.Add(game, &Recorder::HearFlag);
        GameTestEvent::GameOver.Add(&calls, [this] { calls.push_back("test game over"); });
        GameEvent::OnTimeUp.Raise();
        GameTestEvent::GameOver.Raise();
        EXPECT_EQ(calls, (Calls{"game", "test game over"}));
    }
    // Leaving the block destroyed the scene, and with it the hubs went back to one listener each,
    // although nobody called ResetToDefault here.
    EXPECT_EQ(AllCounts(), std::vector<int>(15, 1));
    calls.clear();
    GameEvent::OnTimeUp.Raise();
    GameEvent::OnLevelComplete.Raise(true);
    GameTestEvent::LevelComplete.Raise(true);
    GameTestEvent::GameOver.Raise();
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameEventTest, RaisesAreTracedBeforeTheListenersRun) {
    test::TempDir dir;
    std::string traceFile = (dir.path() / "trace.jsonl").string();
    {
        EngineOptions options;
        options.traceFile = traceFile;
        options.noRender = true;
        test::HeadlessEngine eng(options);
        GameEvent::TraceTo(eng->trace());
        GameTestEvent::TraceTo(eng->trace());
        // This listener writes into the same trace, so its note standing after the event's line
        // proves that the event was traced first.
        GameEvent::OnLevelComplete.Add(&calls, [&](bool) {
            eng->trace().Write({{"kind", "note"}, {"what", "heard"}});
        });
        GameEvent::OnLevelComplete.Raise(false);
        GameEvent::OnOutOfBounds.Raise();
        GameTestEvent::LevelComplete.Raise(true);
    }
    std::ifstream in(traceFile);
    std::stringstream text;
    text << in.rdbuf();
    // Arguments are traced as an array, which is empty for an event without any. Frame and time
    // stay 0 because no frame is run. The line breaks are separate literals since a raw string
    // would not turn \n into one.
    const std::string expected =
        R"({"frame":0,"time":0.0,"kind":"event","name":"GameEvent.OnLevelComplete","args":[false]})"
        "\n"
        R"({"frame":0,"time":0.0,"kind":"note","what":"heard"})"
        "\n"
        R"({"frame":0,"time":0.0,"kind":"event","name":"GameEvent.OnOutOfBounds","args":[]})"
        "\n"
        R"({"frame":0,"time":0.0,"kind":"event","name":"GameTestEvent.LevelComplete","args":[true]})"
        "\n";
    EXPECT_EQ(text.str(), expected);
}

// Without a trace file there is nothing to write to, and TraceTo then has to leave the listener
// counts at 1.
TEST_F(GameEventTest, NoTraceListenersWithoutATrace) {
    test::HeadlessEngine eng;
    GameEvent::TraceTo(eng->trace());
    GameTestEvent::TraceTo(eng->trace());
    EXPECT_EQ(AllCounts(), std::vector<int>(15, 1));
}

}  // namespace
}  // namespace pb
