// The leaderboard component in the whole game scene, headless, over a scripted games service
// (or the real local one where the store matters).

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/Application.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/platform/ScriptedGamesService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/services/JHighScore.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

constexpr int kFps = 60;

/// The game over the data folder `data`; `best` stored first when not negative.
struct HighScoreGame {
    // Declared first and so destroyed last, after the destructor has released the root and the
    // scene that use it.
    std::unique_ptr<Engine> engine;
    // Owned by the engine once handed over; stays null when the game runs on the local service.
    ScriptedGamesService* scripted = nullptr;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<CompositionRoot> root;

    HighScoreGame(const test::TempDir& data, int best, bool useScripted = true) {
        EngineOptions o = test::HeadlessOptions(data);
        o.noRender = true;
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
        // Stored before the scene is built, so its components find these values from the start.
        PrefsCenter prefs(engine->store());
        prefs.SetIsTutorialPassed(true);
        prefs.SetSessions(2);
        // A negative best leaves the store as it is: a fresh folder has no score, a reused one
        // keeps the score from the earlier game.
        if (best >= 0) prefs.SetLvlBestScore(best);
        if (useScripted) {
            auto s = std::make_unique<ScriptedGamesService>();
            // Taken before the move below, which empties s.
            scripted = s.get();
            engine->SetGamesService(std::move(s));
        }
        RegisterGameComponents(engine->registry());
        scene = std::make_unique<Scene>(*engine);
        root = std::make_unique<CompositionRoot>(*engine, *scene);
        root->Initialize();
    }
    ~HighScoreGame() {
        root.reset();
        scene.reset();
    }
    // Goes through the component's global instance, so it is usable only while a game scene
    // exists.
    JHighScore& hs() { return *JHighScore::instance(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->RunFrame(*scene, root.get()));
    }
    /// Waits for the local games service's answers and delivers them.
    void Settle() {
        // Works only for games built with useScripted off; with the scripted service the cast
        // gives null and the assertion fails.
        auto* local = dynamic_cast<LocalGamesService*>(&engine->games());
        ASSERT_NE(local, nullptr);
        local->Flush();
    }
    /// Runs until `seconds` of game time have passed since the scene started.
    void Until(double seconds) {
        while (engine->time().time() < seconds - 1e-6) Frames(1);
    }
};

TEST(JHighScore, SignsInFourSecondsAfterStartAndPostsTheBestLevel) {
    test::TempDir data;
    HighScoreGame g(data, 23);
    ASSERT_NE(JHighScore::instance(), nullptr);
    EXPECT_EQ(g.hs().leaderBoardId(), "best_level") << "LeaderboardID of the settings";
    // Times are measured from the scene's start, not from the previous call. Checking at 3.9 and
    // 4.1 brackets the 4 s delay without depending on the exact frame.
    g.Until(3.9);
    EXPECT_EQ(g.scripted->authenticateRequests, 0);
    g.Until(4.1);
    EXPECT_EQ(g.scripted->authenticateRequests, 1);
    EXPECT_EQ(g.scripted->Count("Activate"), 1) << "activated before the sign-in";
    ASSERT_TRUE(g.scripted->IsAuthenticated());

    // When signed in, one PostScore call both reports the score and opens the leaderboard, and
    // starts no further sign-in routine.
    g.hs().PostScore();
    ASSERT_EQ(g.scripted->reportedScores.size(), 1u);
    EXPECT_EQ(g.scripted->reportedScores[0],
              (std::pair<std::string, std::int64_t>{"best_level", 23}));
    // doOpenDirectly: the leaderboard itself.
    EXPECT_EQ(g.scripted->shownLeaderboards, std::vector<std::string>{"best_level"});
    EXPECT_EQ(g.hs().signInRoutines(), 1);
}

TEST(JHighScore, NotSignedInPostScoreStillReportsThenRunsTheSignInAgain) {
    test::TempDir data;
    HighScoreGame g(data, 23);
    g.scripted->signInSucceeds = false;
    g.Until(4.1);
    ASSERT_FALSE(g.scripted->IsAuthenticated());
    g.hs().PostScore();
    // The score is sent even without a sign-in; only the leaderboard is held back.
    EXPECT_EQ(g.scripted->reportedScores.size(), 1u);
    EXPECT_TRUE(g.scripted->shownLeaderboards.empty());
    EXPECT_EQ(g.hs().signInRoutines(), 2);
    // The new 4 s delay counts from the PostScore call at about 4.1, so the second request is due
    // near 8.1: not yet at 8.0, done by 8.2.
    g.Until(4.1 + 3.9);
    EXPECT_EQ(g.scripted->authenticateRequests, 1);
    g.Until(4.1 + 4.1);
    EXPECT_EQ(g.scripted->authenticateRequests, 2);
}

TEST(JHighScore, AFreshStoreReportsZero) {
    test::TempDir data;
    HighScoreGame g(data, -1);
    g.Until(4.1);
    g.hs().PostScore();
    ASSERT_EQ(g.scripted->reportedScores.size(), 1u);
    // With no best level stored, a zero is still reported; the report is not skipped.
    EXPECT_EQ(g.scripted->reportedScores[0].second, 0);
}

TEST(JHighScore, ShowAchievementsBeforeTheFirstSignInStartsASecondRoutine) {
    test::TempDir data;
    HighScoreGame g(data, 3);
    g.Until(1.0);
    // Two routines now overlap: the one from the start is due at 4 s, and this one, begun at 1 s,
    // at 5 s.
    g.hs().ShowAchievements();
    EXPECT_EQ(g.hs().signInRoutines(), 2);
    EXPECT_EQ(g.scripted->achievementsShown, 0);
    g.Until(3.9);
    EXPECT_EQ(g.scripted->authenticateRequests, 0);
    g.Until(4.1);
    EXPECT_EQ(g.scripted->authenticateRequests, 1);
    g.Until(4.9);
    EXPECT_EQ(g.scripted->authenticateRequests, 1);
    g.Until(5.1);
    // The second routine asks again although the first has already signed the player in; it is
    // neither cancelled nor skipped.
    EXPECT_EQ(g.scripted->authenticateRequests, 2) << "4 s after the second call";
    g.hs().ShowAchievements();
    EXPECT_EQ(g.scripted->achievementsShown, 1);
}

TEST(JHighScore, WithDoAuthenticateOffThePlayerIsNeverSignedIn) {
    test::TempDir data;
    HighScoreGame g(data, 23);
    // A copy, so the bindings keep their values; Construct hands the changed record over before
    // the first frame, ahead of the start-up sign-in.
    LeaderBoardSettings::Settings off = g.root->bindings().leaderBoard;
    off.doAuthenticate = false;
    g.hs().Construct(off);
    g.Until(4.5);
    g.hs().ShowScores();
    g.hs().ShowAchievements();
    // A routine started by the calls at 4.5 s would ask at 8.5 s, so waiting until 10 s would
    // reveal it.
    g.Until(10);
    EXPECT_EQ(g.scripted->authenticateRequests, 0);
    EXPECT_EQ(g.scripted->Count("Activate"), 0);
    EXPECT_FALSE(g.scripted->IsAuthenticated());
    EXPECT_TRUE(g.scripted->shownLeaderboards.empty());
    EXPECT_EQ(g.scripted->achievementsShown, 0);
}

TEST(JHighScore, WithoutOpenDirectlyTheListOfLeaderboardsIsShown) {
    test::TempDir data;
    HighScoreGame g(data, 4);
    LeaderBoardSettings::Settings list = g.root->bindings().leaderBoard;
    list.doOpenDirectly = false;
    // Only doOpenDirectly differs from the settings the game was built with, and the sign-in at 4
    // s still takes place.
    g.hs().Construct(list);
    g.Until(4.1);
    g.hs().ShowScores();
    EXPECT_EQ(g.scripted->shownLeaderboards, std::vector<std::string>{""});
}

TEST(JHighScore, AReachedLevelUnlocksItsAchievementsOnceWhenARunEnds) {
    test::TempDir data;
    // Level 12 is past the thresholds 5 and 10 but short of 25, so exactly two unlocks are
    // expected.
    HighScoreGame g(data, 12);
    g.Until(4.1);
    // The sign-in itself catches up with levels reached before.
    std::vector<std::pair<std::string, double>> expected{{"level_5", 100.0}, {"level_10", 100.0}};
    EXPECT_EQ(g.scripted->reportedProgress, expected);
    PrefsCenter prefs(g.engine->store());
    EXPECT_TRUE(prefs.GetIsAchievUnlocked("level_5"));
    EXPECT_TRUE(prefs.GetIsAchievUnlocked("level_10"));
    EXPECT_FALSE(prefs.GetIsAchievUnlocked("level_25"));

    // Both events end a run, but the stored flags keep the two unlocks from being sent again.
    GameEvent::OnTimeUp.Raise();
    GameEvent::OnOutOfBounds.Raise();
    EXPECT_EQ(g.scripted->reportedProgress.size(), 2u) << "unlocked once";

    // Exactly 25 is enough: a threshold counts as reached when the best level equals it. The two
    // earlier unlocks stay out of the new report.
    prefs.SetLvlBestScore(25);
    GameEvent::OnGameOverFromClose.Raise();
    ASSERT_EQ(g.scripted->reportedProgress.size(), 3u);
    EXPECT_EQ(g.scripted->reportedProgress[2].first, "level_25");
}

TEST(JHighScore, AFailedReportLeavesTheFlagForTheNextRun) {
    test::TempDir data;
    HighScoreGame g(data, 5);
    g.scripted->reportsSucceed = false;
    g.Until(4.1);
    PrefsCenter prefs(g.engine->store());
    EXPECT_EQ(g.scripted->reportedProgress.size(), 1u);
    // The flag follows the service's answer and not the request, so a refused report leaves it
    // unset and the next run's end retries.
    EXPECT_FALSE(prefs.GetIsAchievUnlocked("level_5"));
    g.scripted->reportsSucceed = true;
    GameEvent::OnTimeUp.Raise();
    EXPECT_EQ(g.scripted->reportedProgress.size(), 2u);
    EXPECT_TRUE(prefs.GetIsAchievUnlocked("level_5"));
}

TEST(JHighScore, AnUnlockWaitingForItsAnswerIsNotReportedAgain) {
    test::TempDir data;
    HighScoreGame g(data, 5);
    // Answers now queue until Release, the sign-in's included, so reaching 4.1 s alone reports
    // nothing.
    g.scripted->holdCallbacks = true;
    // Only reports are refused; the sign-in still succeeds, and without it there would be no
    // catch-up report.
    g.scripted->reportsSucceed = false;
    g.Until(4.1);
    g.scripted->Release();  // the sign-in's answer: the catch-up reports level_5
    ASSERT_EQ(g.scripted->reportedProgress.size(), 1u);
    // A run ends twice over while the report waits for its answer.
    GameEvent::OnTimeUp.Raise();
    GameEvent::OnOutOfBounds.Raise();
    EXPECT_EQ(g.scripted->reportedProgress.size(), 1u) << "not reported again while it waits";
    PrefsCenter prefs(g.engine->store());

    // Refused: the next run's end tries again.
    g.scripted->Release();
    EXPECT_FALSE(prefs.GetIsAchievUnlocked("level_5"));
    g.scripted->reportsSucceed = true;
    GameEvent::OnTimeUp.Raise();
    ASSERT_EQ(g.scripted->reportedProgress.size(), 2u);
    g.scripted->Release();
    EXPECT_TRUE(prefs.GetIsAchievUnlocked("level_5"));
    // With the flag stored, a further run's end adds no third report.
    GameEvent::OnTimeUp.Raise();
    EXPECT_EQ(g.scripted->reportedProgress.size(), 2u);
}

TEST(JHighScore, AnUnlockIsStoredAndShownUnlockedAfterARestart) {
    // Shared by both games, which makes the second one a restart on the first one's data. The
    // inner scope ends the first engine before the second opens the folder.
    test::TempDir data;
    {
        HighScoreGame g(data, 6, false);
        g.Until(4.1);
        ASSERT_TRUE(g.engine->games().IsAuthenticated());
        // The sign-in's answer, and the unlock it reports, come from the service's worker.
        g.Settle();
        EXPECT_TRUE(PrefsCenter(g.engine->store()).GetIsAchievUnlocked("level_5"));
    }
    HighScoreGame g(data, -1, false);
    // Checked before any frame runs, so the flag can only have come from the store and not from a
    // new sign-in.
    EXPECT_TRUE(PrefsCenter(g.engine->store()).GetIsAchievUnlocked("level_5"));
    g.Until(4.1);
    g.hs().ShowAchievements();
    // The local service answers from a worker, so the screen is examined only after those answers
    // have been delivered.
    g.Settle();
    AchievementsScreen* screen = nullptr;
    for (const auto& r : g.scene->roots())
        if (!screen) screen = r->GetComponentInChildren<AchievementsScreen>(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isShown());
    ASSERT_EQ(screen->rows().size(), 5u);
    auto status = [&](int i) {
        return screen->rows()[i]
            ->transform()
            .Find("Status")
            ->gameObject()
            .GetComponent<Text>()
            ->text();
    };
    // Finding the text at position 0 makes this a prefix test; whatever follows the word is not
    // checked. Best level 6 reaches the threshold of 5 but not 10, so the second row stays locked.
    EXPECT_EQ(status(0).rfind("Unlocked ", 0), 0u) << status(0);
    EXPECT_EQ(status(1), "Locked");
}

TEST(JHighScore, OnPlayerConnectedWritesTheScoresToTheLog) {
    test::TempDir data;
    HighScoreGame g(data, 1);
    // Capturing starts after the game is built, so lines written during start-up cannot satisfy
    // the checks.
    LogCapture log(g.engine->log());
    g.hs().OnPlayerConnected();
    EXPECT_TRUE(log.Contains("No scores loaded"));
    g.scripted->scores["best_level"] = {{"ann", 23, "23", 0, 1}, {"bob", 9, "9", 0, 2}};
    g.hs().OnPlayerConnected();
    EXPECT_TRUE(log.Contains("Got 2 scores"));
    // The heading and first row are matched as one string, which also fixes that each row sits on
    // its own line behind a tab.
    EXPECT_TRUE(log.Contains("Leaderboard:\n\tann 23 "));
    EXPECT_TRUE(log.Contains("\n\tbob 9 "));
}

TEST(JHighScore, LikeusRaisesTheSoundEventAndOpensTheMakersPage) {
    test::TempDir data;
    HighScoreGame g(data, 1);
    int sounds = 0;
    JHighScore::OnBtnSound.Add(&sounds, [&sounds] { ++sounds; });
    g.hs().BtnSoundOn();
    g.hs().Likeus();
    // One from each call: Likeus raises the sound event itself, besides opening the page.
    EXPECT_EQ(sounds, 2);
    ASSERT_EQ(g.engine->app().openedUrls().size(), 1u);
    EXPECT_EQ(g.engine->app().openedUrls()[0], g.hs().makerPageUrl);
    g.hs().SubmitAchievements(3);
    g.hs().UnlockAchievement("level_50");
    // The unlock goes out at 100 percent although the best level is 1 and no frame has run, so
    // this call checks neither the level nor the sign-in. Only the last entry is compared, as
    // SubmitAchievements may have added its own.
    EXPECT_EQ(g.scripted->reportedProgress.back(),
              (std::pair<std::string, double>{"level_50", 100.0}));
}

}  // namespace
}  // namespace pb
