// --autoplay: the built-in player plays the shipped game headless from a fresh store, hole
// after hole, through the same input path as a person.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/PrefsCenter.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

struct RunTally {
    int holesInARow = 0;  ///< holes completed before the first game over
    int holes = 0;
    bool gameOver = false;
};

/// Counts the holes of a trace file up to the first event that ends a run.
RunTally ReadTrace(const std::string& path) {
    RunTally t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json record = nlohmann::json::parse(line);
        if (record.value("kind", "") != "event") continue;
        const std::string name = record.value("name", "");
        if (name == "GameEvent.OnLevelComplete") {
            ++t.holes;
            if (!t.gameOver) ++t.holesInARow;
        } else if (name == "GameEvent.OnOutOfBounds" || name == "GameEvent.OnTimeUp" ||
                   name == "GameEvent.OnGameOverFromClose") {
            t.gameOver = true;
        }
    }
    return t;
}

TEST(Autoplay, PlaysTenHolesInARow) {
    test::TempDir data;
    EngineOptions options = test::HeadlessOptions(data);
    options.noRender = true;
    options.seed = 20240;
    options.traceFile = (data.path() / "trace.jsonl").string();
    // Ten holes take well under two minutes of play.
    constexpr int kFrames = 60 * 120;
    {
        GameSession session(options, true);
        ASSERT_NE(session.autoPlayer(), nullptr);
        PrefsCenter prefs(session.engine().store());
        for (int f = 0; f < kFrames && prefs.LvlBestScore() < 11; ++f) session.RunFrame();
        EXPECT_GE(session.autoPlayer()->Shots(), 10);
        // The level number starts at 1 and rises by one per hole.
        EXPECT_GE(prefs.LvlBestScore(), 11);
        EXPECT_TRUE(prefs.IsTutorialPassed());
    }
    RunTally tally = ReadTrace(options.traceFile);
    EXPECT_GE(tally.holesInARow, 10) << tally.holes << " holes in all";
}

}  // namespace
}  // namespace pb
