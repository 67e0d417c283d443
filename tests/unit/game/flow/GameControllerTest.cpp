/*
 * Runs the game scene frame by frame without a display and checks how the controller turns input
 * and game events into states of the ball, the cursor, the menu, the ads and the saved progress.
 * Saved values are set before Launch, because the scene starts from them, while an ad journal is
 * plugged in after it. A raised event changes the controller's state at once, but the work
 * belonging to that state follows on a later tick, so many tests run a few frames between raising
 * an event and checking its effects. Close ends a run and keeps the store for the next Launch.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/GameEvent.h"
#include "game/course/Level.h"
#include "game/course/LevelTemplates.h"
#include "game/course/LevelsManager.h"
#include "game/menus/MenuStateGameOver.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"
#include "unit/game/flow/RunRig.h"

namespace pb {
namespace {

using GameStates = GameController::GameStates;
using test::RunRig;

/// An ad wrapper that only notes what it was asked.
struct AdJournal : AdWrapper {
    // Only banners and interstitials are counted. The journal is shared with the facade through a
    // shared_ptr, so a test can go on reading the counters after plugging it in.
    int banners = 0, bannersHidden = 0, interstitials = 0;
    void ShowB() override { ++banners; }
    void HideBanner() override { ++bannersHidden; }
    void ShowInterstitial() override { ++interstitials; }
    void ShowRewardBasedVideo() override {}
    float BannerCover() const override { return 0; }
};

struct ControllerTest : ::testing::Test {
    // The order of these members matters: the rig is built from the engine, so the engine must be
    // declared first. The component types are registered in the constructor body, before a test
    // can call Launch and build the scene from them.
    test::HeadlessEngine eng{RunRig::Options()};
    RunRig run{eng};
    ControllerTest() { RegisterGameComponents(eng->registry()); }
    /// A store of a player who has passed the tutorial.
    void Veteran() {
        run.prefs().SetSessions(5);
        run.prefs().SetIsTutorialPassed(true);
    }
    float TextSeconds() { return run.b().gameControllerSettings.durTxtState; }
    /// Plugs `ads` into the scene's ad facade (after Launch).
    void Plug(const std::shared_ptr<AdJournal>& ads) {
        AdsCtrl::GetInstance(*run.scene).SetWrapper(ads);
    }
};

TEST_F(ControllerTest, TheFirstLaunchSwitchesSoundOnAndCountsTwoSessions) {
    run.Launch();
    // The first launch leaves the counter at 2, while a later one adds a single session and gives
    // 3. Switching the sound off in between shows that the player's choice survives the second
    // launch.
    EXPECT_EQ(run.prefs().Sessions(), 2);
    EXPECT_TRUE(run.prefs().IsSoundOn());
    run.Close();

    run.prefs().SetIsSoundOn(false);
    run.Launch();
    EXPECT_EQ(run.prefs().Sessions(), 3);
    EXPECT_FALSE(run.prefs().IsSoundOn());  // only the first launch turns it on
}

TEST_F(ControllerTest, PlayStartsOnTheFirstFrame) {
    // The saved tutorial flag only changes the menu: a timer for a player who has passed it, the
    // tutorial screen otherwise. Ball, cursor and controller start the same way in both runs, and
    // each run is closed so that the rig can launch again.
    for (bool passed : {true, false}) {
        run.prefs().SetIsTutorialPassed(passed);
        run.Launch();
        EXPECT_EQ(run.controller().State(), GameStates::WaitingToStart);
        run.Frames(1);
        EXPECT_EQ(run.controller().State(), GameStates::Playing);
        EXPECT_EQ(run.ball().CurrentState(), BallStates::Start);
        EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Rotate);
        EXPECT_EQ(run.menu().State(), passed ? MenuStates::InGameTimer : MenuStates::Tutorial);
        Vec3 spot = run.levels().CurrentLevel()->BallPos();
        EXPECT_FLOAT_EQ(run.ball().Position().x, spot.x);
        run.Close();
    }
}

TEST_F(ControllerTest, TapToStartWaitsForAPressThatDoesNotCharge) {
    Veteran();
    run.Launch([](GameBindings& b) { b.gameControllerSettings.useTapToStart = true; });
    EXPECT_EQ(run.controller().State(), GameStates::TapToStart);
    EXPECT_EQ(run.menu().State(), MenuStates::TapToStart);
    EXPECT_FALSE(run.ball().TransBall().gameObject().activeSelf());
    auto ads = std::make_shared<AdJournal>();
    Plug(ads);
    // Half a second without input: the game must go on waiting, with no ball state entered and no
    // cursor shown.
    run.Frames(30);
    EXPECT_EQ(run.ball().State(), nullptr);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::NotShown);

    run.Press();
    run.Frames(1);
    EXPECT_EQ(run.controller().State(), GameStates::WaitingToStart);
    EXPECT_EQ(ads->bannersHidden, 1);
    // The press that starts the game is still down when play begins. If it counted as a charge the
    // cursor would go to Power here, and letting go would strike the ball; both the hold and the
    // release must leave it rotating.
    run.Frames(5);  // still held
    EXPECT_EQ(run.controller().State(), GameStates::Playing);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Rotate);
    run.Release();
    run.Frames(1);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Rotate);
    EXPECT_EQ(run.ball().CurrentState(), BallStates::Start);
}

TEST_F(ControllerTest, PressChargesAndReleaseStrikes) {
    Veteran();
    run.Launch();
    run.Frames(10);
    run.Press();
    run.Frames(1);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Power);
    float interval = run.b().punchStatePowerSettings.interval;
    // Three steps: the press frame and two more, each on the first frame due (60 Hz).
    run.Seconds(interval * 2.5f);
    // The half interval keeps the release well away from a step: the third step was due at two
    // intervals and a fourth would come at three, so rounding to whole frames cannot change the
    // count.
    run.Release();
    run.Frames(1);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::NotShown);
    EXPECT_EQ(run.ball().CurrentState(), BallStates::Punched);
    EXPECT_EQ(run.cursor().PowerCoeff(), 3);
    EXPECT_GT(run.ball().RigidBall().velocity().Length(), 1);

    // One shot per hole: presses do nothing until the cursor swings again.
    run.Press();
    run.Frames(2);
    run.Release();
    run.Frames(2);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::NotShown);
}

// Both edges of the press arrive in the same frame, so the cursor has no time to charge. The shot
// still counts and the ball goes to Punched, but with a power of 0 it hardly leaves its place.
TEST_F(ControllerTest, PressAndReleaseInOneFrameStrikeWithTheLastPower) {
    Veteran();
    run.Launch();
    run.Frames(10);
    Vec3 placed = run.ball().Position();
    run.Press();
    run.Release();
    run.Frames(1);
    EXPECT_EQ(run.ball().CurrentState(), BallStates::Punched);
    EXPECT_EQ(run.cursor().PowerCoeff(), 0);  // nothing charged yet in this run
    run.Frames(20);
    EXPECT_NEAR(run.ball().Position().x, placed.x, 0.01);
}

TEST_F(ControllerTest, AGameOverIsCountedOnceHoweverLongItLasts) {
    Veteran();
    run.prefs().SetTotalPoints(10);
    run.Launch();
    run.Frames(2);
    // Completing a hole first raises the level to 2, so the points added at the end of the run can
    // be told apart from a plain count of one: 10 saved points plus 2 make 12.
    GameEvent::OnLevelComplete.Raise(true);  // level 2 now
    GameEvent::OnOutOfBounds.Raise();
    EXPECT_EQ(run.controller().State(), GameStates::GameOver);
    EXPECT_EQ(run.menu().State(), MenuStates::ShowText);
    EXPECT_EQ(run.menu().TxtGameState().text(), run.b().gameControllerSettings.textOutOfBounds);
    EXPECT_EQ(run.prefs().GameOversCount(), 0);  // the step runs on the next tick

    run.Frames(30);
    EXPECT_EQ(run.prefs().GameOversCount(), 1);
    EXPECT_EQ(run.prefs().TotalPoints(), 12);
    EXPECT_EQ(run.ball().CurrentState(), BallStates::Dead);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::NotShown);
    // The state lasts, but its step must not run again on each tick. After another 30 frames the
    // count is still 1 and the total still 12.
    run.Frames(30);
    EXPECT_EQ(run.prefs().GameOversCount(), 1);
    EXPECT_EQ(run.prefs().TotalPoints(), 12);
}

TEST_F(ControllerTest, TimeUpEndsTheRunWithItsText) {
    Veteran();
    run.Launch();
    run.Frames(2);
    GameEvent::OnTimeUp.Raise();
    EXPECT_EQ(run.controller().State(), GameStates::GameOver);
    EXPECT_EQ(run.menu().TxtGameState().text(), run.b().gameControllerSettings.textTimeIsUp);
    run.Frames(2);
    EXPECT_EQ(run.prefs().GameOversCount(), 1);
}

// The saved best starts at 2. Reaching level 2 equals it and changes nothing, level 3 raises it to
// 3, and after a restart the score drops to 1 and climbs to 2 while the best stays at 3. The
// event's argument picks the text: true for a hole in one, false for a chip-in.
TEST_F(ControllerTest, TheBestLevelOnlyRises) {
    Veteran();
    run.prefs().SetLvlBestScore(2);
    run.Launch();
    run.Frames(2);
    GameEvent::OnLevelComplete.Raise(true);
    EXPECT_EQ(run.controller().LevelScore(), 2);
    EXPECT_EQ(run.prefs().LvlBestScore(), 2);
    EXPECT_EQ(run.menu().TxtGameState().text(), run.b().gameControllerSettings.textHoleInOne);
    GameEvent::OnLevelComplete.Raise(false);
    EXPECT_EQ(run.controller().LevelScore(), 3);
    EXPECT_EQ(run.prefs().LvlBestScore(), 3);
    EXPECT_EQ(run.menu().TxtGameState().text(), run.b().gameControllerSettings.textChipIn);

    GameEvent::OnRestartGame.Raise();
    EXPECT_EQ(run.controller().LevelScore(), 1);
    EXPECT_EQ(run.controller().State(), GameStates::WaitingToStart);
    // Two frames let the starting step bring the game back from WaitingToStart into play before
    // the next hole is reported.
    run.Frames(2);
    GameEvent::OnLevelComplete.Raise(true);
    EXPECT_EQ(run.controller().LevelScore(), 2);
    EXPECT_EQ(run.prefs().LvlBestScore(), 3);
}

TEST_F(ControllerTest, AHoleTextThenTheGlideToTheNextSpot) {
    Veteran();
    run.Launch();
    run.Frames(2);
    Level* first = run.levels().CurrentLevel();
    GameEvent::OnLevelComplete.Raise(true);
    EXPECT_EQ(run.ball().CurrentState(), BallStates::None);
    // The course has already moved on when the event returns, while the ball is still out of play.
    // What remains is the text, then the camera's way to the new spot, and only the arrival puts
    // the ball and the cursor back.
    EXPECT_NE(run.levels().CurrentLevel(), first);
    // The waits are taken from the setting plus a margin, so the test follows a change of the
    // text's duration.
    run.Seconds(TextSeconds() + 0.1f);
    EXPECT_EQ(run.menu().State(), MenuStates::InGameStart);
    run.Seconds(2);  // the camera's glide raises OnNewSpot on arrival
    EXPECT_EQ(run.ball().CurrentState(), BallStates::Start);
    EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Rotate);
    EXPECT_EQ(run.menu().State(), MenuStates::InGameTimer);
    EXPECT_FLOAT_EQ(run.ball().Position().x, run.levels().CurrentLevel()->BallPos().x);
    EXPECT_EQ(run.controller().State(), GameStates::Playing);
}

TEST_F(ControllerTest, InTestLevelModeAHoleKeepsTheScoreAndTheCamera) {
    Veteran();
    run.prefs().SetLvlBestScore(4);
    run.Launch([this](GameBindings& b) {
        b.levelsScene.isLevelTest = true;
        b.levelsScene.testLevel = LevelTemplates::Load(*eng, "Levels/Hole03");
    });
    run.Frames(2);
    Level* hole = run.levels().CurrentLevel();
    Vec3 camera = run.scene->Find("Course/Main Camera")->transform().position();
    GameEvent::OnLevelComplete.Raise(false);
    EXPECT_EQ(run.menu().State(), MenuStates::ShowText);
    EXPECT_EQ(run.menu().TxtGameState().text(), run.b().gameControllerSettings.textChipIn);
    // Long enough for the text to end and a glide to finish in a normal run. Here nothing follows:
    // the score stays at 1, the best at 4, and the hole, the camera and the text are unchanged.
    run.Seconds(TextSeconds() + 2);
    EXPECT_EQ(run.controller().LevelScore(), 1);
    EXPECT_EQ(run.prefs().LvlBestScore(), 4);
    EXPECT_EQ(run.levels().CurrentLevel(), hole);
    EXPECT_EQ(run.scene->Find("Course/Main Camera")->transform().position(), camera);
    EXPECT_EQ(run.menu().State(), MenuStates::ShowText);
}

// The counter wraps at three, so over four games it reads 1, 2, 0, 1. The wrap in the third game
// goes with the single interstitial, and the fourth game adds none. The banner has no such rhythm
// and is shown at each game over.
TEST_F(ControllerTest, EveryThirdOutOfBoundsOfTheRunAsksForAnInterstitial) {
    Veteran();
    run.Launch();
    auto ads = std::make_shared<AdJournal>();
    Plug(ads);
    for (int game = 1; game <= 4; ++game) {
        run.Frames(2);
        GameEvent::OnOutOfBounds.Raise();
        run.Seconds(TextSeconds() + 0.1f);
        EXPECT_EQ(ads->interstitials, game >= 3 ? 1 : 0) << game;
        EXPECT_EQ(GameController::InterstitialCount(), game % 3) << game;
        EXPECT_EQ(ads->banners, game) << game;  // the game-over step shows the banner
        GameEvent::OnRestartGame.Raise();
    }
}

TEST_F(ControllerTest, TheCloseButtonCountsTowardsTheCadenceOnlyWhenSetTo) {
    // All four combinations of the two settings are run, each with a fresh launch and a fresh
    // journal, to show that they do not affect each other: one decides about the ad count, the
    // other about the bonuses in the menu.
    for (bool counts : {false, true}) {
        for (bool bonuses : {false, true}) {
            run.Launch([&](GameBindings& b) {
                b.gameControllerSettings.interAdWhenBtnClose = counts;
                b.gameControllerSettings.bonusesInMenuGameover = bonuses;
            });
            auto ads = std::make_shared<AdJournal>();
            Plug(ads);
            for (int game = 1; game <= 3; ++game) {
                run.Frames(2);
                GameEvent::OnGameOverFromClose.Raise();
                // The menu opens at once, with no state text and no game-over sound.
                EXPECT_EQ(run.controller().State(), GameStates::GameOver);
                // Must be fatal, because the cast below is only valid while the game-over state is
                // the current one.
                ASSERT_EQ(run.menu().State(), MenuStates::GameOver);
                auto* gameOver = static_cast<MenuStateGameOver*>(run.menu().CurrentState());
                EXPECT_EQ(gameOver->UseBonuses(), bonuses);
                // With counting on, the third close brings the counter back to 0 and asks for one
                // interstitial. With counting off it stays at 0 in each game and no ad is
                // requested.
                EXPECT_EQ(GameController::InterstitialCount(), counts ? game % 3 : 0);
                GameEvent::OnRestartGame.Raise();
            }
            EXPECT_EQ(ads->interstitials, counts ? 1 : 0);
            run.Close();
        }
    }
}

TEST_F(ControllerTest, OutOfBoundsOpensTheMenuWithBonusesAfterItsText) {
    Veteran();
    // The setting is switched off and the menu still offers bonuses: it applies to the close
    // button only, not to a ball that left the course.
    run.Launch([](GameBindings& b) { b.gameControllerSettings.bonusesInMenuGameover = false; });
    run.Frames(2);
    GameEvent::OnOutOfBounds.Raise();
    // Checks both sides of the moment the text ends: 0.1 seconds before it the text is still up,
    // and 0.2 seconds later, 0.1 past the end, the menu is open.
    run.Seconds(TextSeconds() - 0.1f);
    EXPECT_EQ(run.menu().State(), MenuStates::ShowText);
    run.Seconds(0.2f);
    ASSERT_EQ(run.menu().State(), MenuStates::GameOver);
    EXPECT_TRUE(static_cast<MenuStateGameOver*>(run.menu().CurrentState())->UseBonuses());
}

// R and Space are developer keys: they act in a development run (--dev) and nowhere else.
struct DeveloperKeysTest : ::testing::TestWithParam<bool> {
    static EngineOptions Options(bool developer) {
        EngineOptions o = RunRig::Options();
        o.developer = developer;
        return o;
    }
    // Declared before the engine because members are initialised in order of declaration and the
    // engine's options are made from this value.
    bool developer = GetParam();
    test::HeadlessEngine eng{Options(developer)};
    RunRig run{eng};
    DeveloperKeysTest() {
        RegisterGameComponents(eng->registry());
        run.prefs().SetSessions(5);
        run.prefs().SetIsTutorialPassed(true);
    }
};

TEST_P(DeveloperKeysTest, RRestartsTheLevelWithItsCoinsOnlyInADevelopmentRun) {
    run.Launch();
    run.Frames(2);
    Level& level = *run.levels().CurrentLevel();
    ASSERT_FALSE(level.Coins().empty());
    // Prepares two things that a restart would undo: a collected coin and a ball already struck.
    // In a player run both must remain exactly like this after the key.
    level.Coins()[0].SetActive(false);
    run.Press();
    run.Frames(3);
    run.Release();
    run.Frames(20);
    ASSERT_EQ(run.ball().CurrentState(), BallStates::Punched);

    run.Key("R");
    run.Frames(1);
    if (developer) {
        // The key's restart and the starting step run in the same tick.
        EXPECT_TRUE(level.Coins()[0].CoinTrans()->gameObject().activeSelf());
        EXPECT_EQ(run.levels().CurrentLevel(), &level);
        EXPECT_EQ(run.controller().State(), GameStates::Playing);
        EXPECT_EQ(run.ball().CurrentState(), BallStates::Start);
        EXPECT_EQ(run.cursor().CurrentState(), PunchStates::Rotate);
        EXPECT_FLOAT_EQ(run.ball().Position().x, level.BallPos().x);
    } else {
        EXPECT_FALSE(level.Coins()[0].CoinTrans()->gameObject().activeSelf());
        EXPECT_EQ(run.ball().CurrentState(), BallStates::Punched);
    }
}

TEST_P(DeveloperKeysTest, SpaceWritesOnlyItsDebugLineAndOnlyInADevelopmentRun) {
    run.Launch();
    run.Frames(2);
    LogCapture log(eng->log());
    run.Key("Space");
    run.Frames(1);
    // Compares with the parameter instead of expecting true, so the same line demands the message
    // in a development run and its absence in a player run.
    EXPECT_EQ(log.Contains(LogLevel::Debug, "<color=lime>InterstitialAdShowTest</color>"),
              developer);
    EXPECT_EQ(run.controller().State(), GameStates::Playing);
}

// Bool() supplies false and true, so each test above runs once per kind of run. The lambda turns
// the value into a readable suffix, Player or Dev, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(PlayerAndDevelopmentRuns, DeveloperKeysTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dev" : "Player"; });

}  // namespace
}  // namespace pb
