/*
 * Checks how a course of playable holes and connecting fillers is laid out, extended, recycled and
 * restarted. Templates go into the test world before Initialize, which fills the two pools with
 * one instance of each usable template and lays out the first levels. From then on a level is in
 * the course when it is active, so the tests read the course by collecting the active levels of
 * both pools and sorting them by x. LevelNext and the camera work as a pair: the manager measures
 * against the camera, so a test that plays on moves the camera to the new hole after each step.
 */
#include "game/course/LevelsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CourseWorld.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/TextMesh.h"
#include "game/course/CourseError.h"
#include "game/course/LevelTemplates.h"

namespace pb {
namespace {

using Type = Level::LevelTypes;

// Takes the active levels of both pools and orders them from left to right by position. The sort
// is needed because pool order says nothing about place in the course: a filler from the second
// pool can stand left of a hole from the first. The pointers are borrowed from the pools, so the
// result must not outlive the manager.
std::vector<Level*> ActiveChain(const LevelsManager& m) {
    std::vector<Level*> chain;
    for (const auto* pool : {&m.PlayLevels(), &m.BetweenLevels()})
        for (const auto& l : *pool)
            if (l->IsActive()) chain.push_back(l.get());
    std::sort(chain.begin(), chain.end(), [](Level* a, Level* b) { return a->GetPos().x < b->GetPos().x; });
    return chain;
}

std::vector<Type> Types(const std::vector<Level*>& chain) {
    std::vector<Type> out;
    for (Level* l : chain) out.push_back(l->Type());
    return out;
}

// World position of the point where a level's right end meets its neighbour: vertex 0 of the right
// field mesh, carried through that field part's transform. The left end uses vertex 1 of its own
// mesh. Two levels are joined when these two points coincide, and xy() drops the depth from the
// comparison.
Vec2 RightJoin(const Level& l) { return l.FieldR()->TransformPoint(l.MeshRVertices()[0]).xy(); }
Vec2 LeftJoin(const Level& l) { return l.FieldL()->TransformPoint(l.MeshLVertices()[1]).xy(); }

// Searches the holes first, then the fillers, and returns nullptr for an unknown name. Callers
// here dereference the result at once, so they must ask for a name that was added to the pools.
Level* Find(const LevelsManager& m, const std::string& name) {
    for (const auto* pool : {&m.PlayLevels(), &m.BetweenLevels()})
        for (const auto& l : *pool)
            if (l->Name() == name) return l.get();
    return nullptr;
}

/// A world with the tutorial, five more holes, three rising and three falling fillers.
void StandardPools(test::CourseWorld& w) {
    w.AddHole("Tutorial");
    for (const char* n : {"HoleA", "HoleB", "HoleC", "HoleD", "HoleE"}) w.AddHole(n);
    for (const char* n : {"Up1", "Up2", "Up3"}) w.AddFiller(n);
    for (const char* n : {"Down1", "Down2", "Down3"}) w.AddFiller(n, "DownFiller");
}

/// Plays `holes` completed holes the way the game does: next hole, camera glides over it.
/// The course must find a fitting level every time: nothing may be logged.
void PlayHoles(test::CourseWorld& w, int holes) {
    // The capture has to start before the first LevelNext, otherwise a message from an early
    // search would go unnoticed.
    LogCapture capture(w.engine().log());
    for (int i = 0; i < holes; ++i) {
        w.manager().LevelNext();
        // The camera must follow before the next round, because LevelNext decides from the camera
        // position which levels are far enough behind to be switched off.
        w.CameraToCurrent();
    }
    // Each captured line becomes a failure of its own, of whatever level it was logged at.
    // ADD_FAILURE does not stop the test, so all the messages of a run are shown together.
    for (const LogLine& line : capture.Lines()) ADD_FAILURE() << line.text;
}

// Initialize lays out five levels, so the indices are fixed: 0, 2 and 4 are fillers, 1 and 3 are
// holes. The current hole is therefore chain[1], with one filler to its left, and the last active
// level is the filler at index 4.
TEST(LevelsManager, ANewCourseIsFillerHoleFillerHoleFillerJoinedEdgeToEdge) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    std::vector<Level*> chain = ActiveChain(m);
    EXPECT_EQ(Types(chain), (std::vector<Type>{Type::BetweenLevels, Type::ForPlay, Type::BetweenLevels,
                                                 Type::ForPlay, Type::BetweenLevels}));
    for (size_t i = 1; i < chain.size(); ++i) {
        // The tolerance is absolute because world coordinates grow along the course and float
        // rounding adds up through the transforms.
        EXPECT_NEAR(Vec2::Distance(RightJoin(*chain[i - 1]), LeftJoin(*chain[i])), 0, 1e-4)
            << chain[i - 1]->Name() << " to " << chain[i]->Name();
    }
    // The first hole is the tutorial, standing on the view's bottom edge.
    ASSERT_EQ(m.CurrentLevel(), chain[1]);
    EXPECT_EQ(m.CurrentLevel()->Name(), "Tutorial");
    EXPECT_FLOAT_EQ(m.CurrentLevel()->ButtomY(), m.RBCamPos().y);
    EXPECT_EQ(m.CurrentCheckPoint(), m.CurrentLevel()->BallPos());
    EXPECT_EQ(m.LastActive(), chain.back());
    // The pools hold one instance of every template, under the two holders.
    EXPECT_EQ(m.PlayLevels().size(), 6u);
    EXPECT_EQ(m.BetweenLevels().size(), 6u);
    EXPECT_EQ(m.PlayLevels()[0]->LevelTrans().parent()->gameObject().name(), "LevelsHolder");
    EXPECT_EQ(m.BetweenLevels()[0]->LevelTrans().parent()->parent(), &w.allLevels());
    // The flags stand just behind the ball.
    EXPECT_FLOAT_EQ(m.PlayLevels()[2]->Flag()->transform().position().z, w.ball().position().z + 0.2f);
}

// The first argument is the fixed reference and the second is the level that gets placed. Which
// ends meet follows from the x positions before the call: 80 lies right of 50, so b's left end is
// used, while 20 lies left of 50, so its right end is used. The deliberately different y values
// show that height is matched too.
TEST(LevelsManager, MatchJoinsTheFacingEndsOnEitherSide) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    Level& a = *Find(m, "HoleC");
    Level& b = *Find(m, "Up3");
    a.SetPos3D({50, 7, 1});
    b.SetPos3D({80, -3, 0});  // right of a: b's left end meets a's right end
    LevelsManager::Match(a, b);
    EXPECT_NEAR(Vec2::Distance(RightJoin(a), LeftJoin(b)), 0, 1e-4);
    // Depth is taken over from the reference as well: b started at z 0 and ends at a's z of 1.
    EXPECT_FLOAT_EQ(b.GetPos().z, 1);
    b.SetPos3D({20, 0, 0});  // left of a: b's right end meets a's left end
    LevelsManager::Match(a, b);
    EXPECT_NEAR(Vec2::Distance(LeftJoin(a), RightJoin(b)), 0, 1e-4);
}

TEST(LevelsManager, CoinValuesComeFromTheRangeOneValuePerHole) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    // Until a range is set every coin is worth 0.
    for (const auto& hole : m.PlayLevels())
        for (const auto& coin : hole->Coins()) EXPECT_EQ(coin.Value(), 0);

    // The upper bound is exclusive: 5 and 10 give the values 5 to 9, as the set below expects.
    // When both bounds are equal that one value is returned, which the end of the test checks with
    // 7 and 7.
    m.SetCoinMin(5);
    m.SetCoinMax(10);
    std::set<int> seen;
    bool holesDiffered = false;
    // Two active holes over 60 rounds give 120 draws. With five equally likely values, the chance
    // that one of them never turns up is about 5 * 0.8^120, far too small to matter.
    for (int round = 0; round < 60; ++round) {
        m.CoinsSetUp();
        std::vector<int> perHole;
        for (const auto& hole : m.PlayLevels()) {
            if (!hole->IsActive()) continue;
            int v = hole->Coins()[0].Value();
            for (const auto& coin : hole->Coins()) {
                EXPECT_EQ(coin.Value(), v);
                EXPECT_EQ(coin.TextM()->text(), std::to_string(v));
            }
            perHole.push_back(v);
            seen.insert(v);
        }
        // A fatal check, because the next line reads both entries. A freshly laid out course has
        // exactly two active holes.
        ASSERT_EQ(perHole.size(), 2u);
        // One round may draw the same value twice by chance, so it is enough that the two holes
        // differ in at least one round.
        holesDiffered = holesDiffered || perHole[0] != perHole[1];
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
    EXPECT_TRUE(holesDiffered) << "CoinsSetUp must draw a value for each hole";
    // Switched-off holes keep what they had.
    Level* off = nullptr;
    // With six holes in the pool and two in use there are switched-off ones to find, so the
    // pointer is set before it is dereferenced.
    for (const auto& hole : m.PlayLevels())
        if (!hole->IsActive()) off = hole.get();
    int before = off->Coins()[0].Value();
    // The range 100 to 101 can only give 100, which lies outside the earlier 5 to 9. If the
    // switched-off hole were drawn again, its value would be sure to change.
    m.SetCoinMin(100);
    m.SetCoinMax(101);
    m.CoinsSetUp();
    EXPECT_EQ(off->Coins()[0].Value(), before);

    m.SetCoinMin(7);
    m.SetCoinMax(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.RandomCoins(), 7);
}

TEST(LevelsManager, NewHolesGetOneFreshCoinValue) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    // The range is set before Initialize here, so the values must come from the layout itself and
    // not from a later CoinsSetUp. With bounds 3 and 4 the only possible value is 3, which makes
    // the expectation exact in spite of the random draw.
    m.SetCoinMin(3);
    m.SetCoinMax(4);
    m.Initialize();
    for (Level* l : ActiveChain(m))
        for (const auto& coin : l->Coins()) EXPECT_EQ(coin.Value(), 3) << l->Name();
}

// The tutorial has not been passed, so both runs begin on the tutorial hole whatever useInGame
// says; the setting only matters for the holes that follow. Forty further holes leave plenty of
// chances for it to come up again when it is allowed.
TEST(LevelsManager, TheTutorialHoleIsNeverALaterHoleUnlessAllowed) {
    for (bool useInGame : {false, true}) {
        test::CourseWorld w;
        StandardPools(w);
        LevelsManager::Settings s = test::CourseWorld::DefaultSettings();
        s.useInGame = useInGame;
        LevelsManager& m = w.MakeManager(s);
        m.Initialize();
        EXPECT_EQ(m.CurrentLevel()->Name(), "Tutorial");
        int tutorialAgain = 0;
        for (int i = 0; i < 40; ++i) {
            PlayHoles(w, 1);
            if (m.CurrentLevel()->Name() == "Tutorial") ++tutorialAgain;
        }
        if (useInGame) {
            EXPECT_GT(tutorialAgain, 0);
        } else {
            EXPECT_EQ(tutorialAgain, 0);
        }
    }
}

TEST(LevelsManager, AfterTheTutorialANewGameStartsOnAnyHoleAtTheViewBottom) {
    test::CourseWorld w;
    w.AddHole("Tutorial");
    w.AddHole("HoleA");
    for (const char* n : {"Up1", "Up2"}) w.AddFiller(n);
    for (const char* n : {"Down1", "Down2"}) w.AddFiller(n, "DownFiller");
    w.SetTutorialPassed(true);
    LevelsManager& m = w.MakeManager();  // useInGame false
    m.Initialize();
    // The first hole is drawn without a test: the tutorial hole is one of the candidates.
    std::set<std::string> firsts;
    // Two candidates and 30 restarts: with even odds, missing one of them has a chance of about 2
    // * 0.5^30. Each restart also checks that the new first hole stands on the view's bottom edge,
    // whichever hole was drawn.
    for (int i = 0; i < 30; ++i) {
        m.RestartNewGame();
        firsts.insert(m.CurrentLevel()->Name());
        EXPECT_FLOAT_EQ(m.CurrentLevel()->ButtomY(), m.RBCamPos().y);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"HoleA", "Tutorial"}));
}

TEST(LevelsManager, LevelsOutsideTheViewOrAbovePointToDownAreNeverChosen) {
    test::CourseWorld w;
    StandardPools(w);
    w.AddHole("TallHole", "TallHole");
    w.AddFiller("HighFiller", "HighFiller");
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    // The filler left of the first hole is drawn without a test; every other one is tested.
    Level* lead = ActiveChain(m).front();
    for (int i = 0; i < 40; ++i) {
        PlayHoles(w, 1);
        for (Level* l : ActiveChain(m)) {
            if (l == lead) continue;
            EXPECT_NE(l->Name(), "TallHole");
            EXPECT_NE(l->Name(), "HighFiller");
            // A level fits when its lowest point is not under the bottom of the view and its top
            // is strictly below the upper edge. Fillers have one more limit: their right end must
            // stay below pointToDown, since the next level is joined on there and would otherwise
            // start too high.
            EXPECT_GE(l->ButtomY(), m.RBCamPos().y);
            EXPECT_LT(l->TopY(), m.RTCamPos().y);
            if (l->Type() == Type::BetweenLevels) {
                EXPECT_LT(l->FieldR()->position().y, w.pointToDown().position().y);
            }
        }
    }
}

TEST(LevelsManager, AHoleSearchTurnsToFillersFromTheThirtySecondRejection) {
    test::CourseWorld w;
    w.AddHole("TallHole", "TallHole");
    w.AddFiller("Up1");
    w.SetTutorialPassed(true);
    LevelsManager& m = w.MakeManager();
    m.Initialize();  // a course of one hole and one filler: its searches give up, see below
    // The search takes only switched-off levels. Initialize has put the single hole and the single
    // filler to use, so both are released to make them available as candidates again.
    for (const auto* pool : {&m.PlayLevels(), &m.BetweenLevels()})
        for (const auto& l : *pool) l->SetActive(false);
    // The search follows a level of no pool, so every draw of both pools is switched off.
    GameObject& start = w.scene().Instantiate(*LevelTemplates::Load(w.engine(), "BtwLevels/Up1"));
    start.transform().SetPosition({0, -3, 0});
    Level before(start.transform(), Type::BetweenLevels, w.engine().log());
    LogCapture capture(w.engine().log());
    Level* found = m.FindProperLvl(&before, Type::ForPlay);
    // 32 placed holes rejected, then the filler fits at the 33rd attempt.
    EXPECT_EQ(found, m.BetweenLevels()[0].get());
    EXPECT_EQ(m.LastFindAttempts(), 33);
    // RestartLevel logs an error starting with these words when it is given a level without a
    // flag, so the absence of the text shows that the search did not pass the filler to it.
    EXPECT_FALSE(capture.Contains("Restart level"));  // a filler in a hole slot is not restarted
    EXPECT_NEAR(Vec2::Distance(RightJoin(before), LeftJoin(*found)), 0, 1e-4);
}

// Both pools are too small on purpose, so that each search runs into its limit. Reaching the limit
// is logged as an error but is not fatal: the caller still gets a level, namely the last one
// drawn, even if it is already in use. The capture is cleared between the parts so that a message
// can only come from the call just made.
TEST(LevelsManager, SearchesGiveUpWithTheirMessages) {
    test::CourseWorld w;
    w.AddHole("TallHole", "TallHole");
    w.AddFiller("Up1");
    w.AddFiller("Up2");
    w.SetTutorialPassed(true);
    LevelsManager& m = w.MakeManager();
    LogCapture capture(w.engine().log());
    m.Initialize();
    // Two fillers for three filler places: the one left of the first hole is drawn 52 times
    // among switched-on fillers and the last draw is used anyway.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Recycle more than 50 times to find Active level type: BetweenLevels"));
    // The only hole is in use: a hole search never places a candidate and gives up after 61.
    capture.Clear();
    Level& before = *m.BetweenLevels()[0];
    Level* found = m.FindProperLvl(&before, Type::ForPlay);
    EXPECT_EQ(found, m.PlayLevels()[0].get());
    EXPECT_EQ(m.LastFindAttempts(), 61);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Recycle more than 60 times in FindRightLvl: " + before.Name()));

    capture.Clear();
    // Called directly, the lower-level search stops at its own limit and names the type it was
    // looking for. It returns the hole although that hole is active, so a non-null result does not
    // prove that the level was free.
    Level* again = m.FindNonActive(Type::ForPlay);
    EXPECT_EQ(again, m.PlayLevels()[0].get());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Recycle more than 50 times to find Active level type: ForPlay"));
}

// The starting course has holes at indices 1 and 3. The first call finds one hole ahead, appends
// hole, filler, hole, filler and so grows the course from 5 to 9 levels, then moves on to index 3.
// Now the holes at 5 and 7 lie ahead, which is enough, and the second call leaves the length at 9.
TEST(LevelsManager, TheFirstLevelNextAppendsFourLevelsAndMovesToTheNearestHole) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager::Settings s = test::CourseWorld::DefaultSettings();
    s.distInactive = 30;  // nothing is switched off here
    LevelsManager& m = w.MakeManager(s);
    m.Initialize();
    std::vector<Level*> start = ActiveChain(m);
    Level* second = start[3];
    w.CameraToCurrent();
    m.LevelNext();
    std::vector<Level*> chain = ActiveChain(m);
    EXPECT_EQ(chain.size(), 9u);
    EXPECT_EQ(m.CurrentLevel(), second);
    EXPECT_EQ(Types(chain).back(), Type::BetweenLevels);
    // Neighbours of different type mean that holes and fillers alternate along the whole course,
    // across the seam between the old and the appended levels too.
    for (size_t i = 1; i < chain.size(); ++i) EXPECT_NE(chain[i - 1]->Type(), chain[i]->Type());
    // Two holes lie ahead now: the next call appends nothing.
    w.CameraToCurrent();
    m.LevelNext();
    EXPECT_EQ(ActiveChain(m).size(), 9u);
}

TEST(LevelsManager, OfTwoHolesAtTheSameDistanceTheEarlierInThePoolIsNext) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    Level* ahead = ActiveChain(m)[3];
    Level* other = nullptr;
    for (const auto& hole : m.PlayLevels())
        if (!hole->IsActive()) other = hole.get();
    // Puts a spare hole exactly on top of the one ahead, so that both have the same distance and
    // only pool order can decide.
    other->SetActive(true);
    other->SetPos3D(ahead->GetPos());
    size_t iAhead = 0, iOther = 0;
    for (size_t i = 0; i < m.PlayLevels().size(); ++i) {
        if (m.PlayLevels()[i].get() == ahead) iAhead = i;
        if (m.PlayLevels()[i].get() == other) iOther = i;
    }
    m.LevelNext();
    // The layout is random, so which of the two comes first in the pool is not known in advance
    // and the expected hole is worked out from the indices.
    EXPECT_EQ(m.CurrentLevel(), iAhead < iOther ? ahead : other);
}

TEST(LevelsManager, LevelsFarBehindTheCameraReturnToTheirPools) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager::Settings s = test::CourseWorld::DefaultSettings();
    LevelsManager& m = w.MakeManager(s);
    m.Initialize();
    std::set<std::string> played;
    size_t most = 0;
    for (int i = 0; i < 30; ++i) {
        // The camera position and the active levels are noted before the call, because the call
        // judges by this position and the camera moves on afterwards.
        float camX = w.camera().position().x;
        std::vector<Level*> before = ActiveChain(m);
        m.LevelNext();
        for (Level* l : before) {
            // The position is read after LevelNext. A level that was switched off and placed again
            // at the far end in the same call has a new x by then, so it is not expected to be
            // inactive.
            if (l->GetPos().x < camX - s.distInactive) {
                EXPECT_FALSE(l->IsActive()) << l->Name();
            }
        }
        w.CameraToCurrent();
        played.insert(m.CurrentLevel()->Name());
        most = std::max(most, ActiveChain(m).size());
    }
    // Five holes besides the tutorial serve 30 holes in turn, and the course does not grow.
    EXPECT_EQ(played, (std::set<std::string>{"HoleA", "HoleB", "HoleC", "HoleD", "HoleE"}));
    EXPECT_LE(most, 9u);
}

// The second argument decides only about the coins: with false the collected coin stays hidden,
// with true it comes back. The flag is enabled in both cases, which is why it is disabled again
// before the second call.
TEST(LevelsManager, RestartLevelBringsBackCoinsAndTheFlag) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    Level& hole = *m.CurrentLevel();
    hole.Coins()[0].SetActive(false);
    hole.Flag()->SetEnabled(false);
    m.RestartLevel(&hole, false);
    EXPECT_FALSE(hole.Coins()[0].CoinTrans()->gameObject().activeSelf());
    EXPECT_TRUE(hole.Flag()->enabled());
    hole.Flag()->SetEnabled(false);
    m.RestartLevel(&hole, true);
    EXPECT_TRUE(hole.Coins()[0].CoinTrans()->gameObject().activeSelf());
    EXPECT_TRUE(hole.Flag()->enabled());

    LogCapture capture(w.engine().log());
    // Null, a level without a flag and a level with a missing coin object are each logged as an
    // error and do not stop the caller. The three messages differ, so one capture can serve them
    // all without being cleared.
    m.RestartLevel(nullptr, true);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Restart level is NULL"));
    m.RestartLevel(m.BetweenLevels()[0].get(), true);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Restart level " + m.BetweenLevels()[0]->Name() + " has NOT a flag"));
    // A coin whose object is gone.
    w.scene().DestroyImmediate(hole.Coins()[1].CoinTrans()->gameObject());
    m.RestartLevel(&hole, true);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Restart level Tutorial has NOT a coin"));
}

TEST(LevelsManager, ANewGameSwitchesTheOldCourseOffAndLaysOutAFreshOne) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager& m = w.MakeManager();
    m.Initialize();
    PlayHoles(w, 3);
    // Marking the tutorial as passed lets the new game draw its first hole from the whole pool.
    // Exactly five active levels afterwards show that nothing of the longer, played course was
    // left switched on.
    w.SetTutorialPassed(true);
    m.RestartNewGame();
    std::vector<Level*> chain = ActiveChain(m);
    EXPECT_EQ(chain.size(), 5u);
    EXPECT_EQ(m.CurrentLevel(), chain[1]);
    EXPECT_FLOAT_EQ(m.CurrentLevel()->ButtomY(), m.RBCamPos().y);
}

TEST(LevelsManager, TheSameSeedLaysOutTheSameCourse) {
    auto run = [](std::uint64_t seed) {
        test::CourseWorld w;
        StandardPools(w);
        // Reseeding has to come before Initialize, since the layout already draws from the
        // engine's random numbers. Each run has its own world, so nothing carries over but the
        // seed.
        w.engine().random().Reseed(seed);
        LevelsManager& m = w.MakeManager();
        m.Initialize();
        std::vector<std::string> names;
        for (int i = 0; i < 12; ++i) {
            PlayHoles(w, 1);
            names.push_back(m.CurrentLevel()->Name());
            names.push_back(m.LastActive()->Name());
        }
        return names;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// A course needs at least one usable hole and one usable filler, and a tutorial hole as long as
// the tutorial is not passed. Otherwise Initialize throws, and for an empty pool the error names
// the resource folder to look in. Each case has its own scope and world.
TEST(LevelsManager, StartUpStopsWithoutHolesOrFillers) {
    {
        test::CourseWorld w;
        w.AddFiller("Up1");
        LevelsManager& m = w.MakeManager();
        LogCapture capture(w.engine().log());
        try {
            m.Initialize();
            // FAIL returns from the test body instead of throwing, so the handler below does not
            // swallow it.
            FAIL() << "no error";
        } catch (const CourseError& e) {
            EXPECT_NE(std::string(e.what()).find("Resources/Levels"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "playLvls.Count == 0"));
    }
    {
        test::CourseWorld w;
        w.AddHole("Tutorial");
        w.AddFiller("Broken", "NoHolder");  // left out: nothing usable remains
        LevelsManager& m = w.MakeManager();
        try {
            m.Initialize();
            FAIL() << "no error";
        } catch (const CourseError& e) {
            EXPECT_NE(std::string(e.what()).find("Resources/BtwLevels"), std::string::npos) << e.what();
        }
    }
    {
        test::CourseWorld w;
        w.AddHole("HoleA");  // no tutorial hole, and the tutorial is not passed
        w.AddFiller("Up1");
        LevelsManager& m = w.MakeManager();
        EXPECT_THROW(m.Initialize(), CourseError);
    }
}

TEST(LevelsManager, TemplatesThatCannotBeBuiltAreLeftOut) {
    test::CourseWorld w;
    StandardPools(w);
    w.AddHole("NoHolder", "NoHolder");
    w.AddHole("Unknown", "UnknownComponent");
    w.WriteResource("Levels/NotJson", "{ this is not json");
    LevelsManager& m = w.MakeManager();
    LogCapture capture(w.engine().log());
    m.Initialize();
    // Three bad templates were added to six good ones and the pool still holds six: a bad template
    // costs only itself, and start-up goes on.
    EXPECT_EQ(m.PlayLevels().size(), 6u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'FieldPartsHolder' isn't exist in level: NoHolder"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level template Levels/NoHolder is left out of the course"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level template Levels/Unknown cannot be built"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level template Levels/NotJson cannot be built"));
    // This template could be instantiated before its missing part was noticed, so the half-made
    // object must also be gone from the scene.
    EXPECT_EQ(w.scene().FindDeep("NoHolder"), nullptr);
}

TEST(LevelsManager, LeftoverLevelsUnderAllLevelsAreReported) {
    test::CourseWorld w;
    StandardPools(w);
    w.scene().CreateObject("Forgotten", &w.allLevels());
    LevelsManager& m = w.MakeManager();
    LogCapture capture(w.engine().log());
    m.Initialize();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Please, remove unnecessary levels from 'AllLevels'"));
    // A leftover object is reported but does not prevent the course from being laid out.
    EXPECT_NE(m.CurrentLevel(), nullptr);
}

TEST(LevelsManager, TestModePlaysOneHoleOnly) {
    test::CourseWorld w;
    StandardPools(w);
    w.AddHole("Probe");
    LevelsManager::SceneObjSettings sc = w.SceneSettings();
    sc.isLevelTest = true;
    sc.testLevel = LevelTemplates::Load(w.engine(), "Levels/Probe");
    LevelsManager& m = w.MakeManager(test::CourseWorld::DefaultSettings(), sc);
    m.Initialize();
    ASSERT_NE(m.CurrentLevel(), nullptr);
    EXPECT_EQ(m.CurrentLevel()->Name(), "Probe");
    EXPECT_TRUE(m.CurrentLevel()->IsActive());
    EXPECT_FLOAT_EQ(m.CurrentLevel()->ButtomY(), m.RBCamPos().y);
    // In test mode the hole is held outside the pools, which stay empty. Code that walks the pools
    // to find the current level would not find it here.
    EXPECT_TRUE(m.PlayLevels().empty());
    EXPECT_TRUE(m.BetweenLevels().empty());
    m.RestartNewGame();
    EXPECT_EQ(m.CurrentLevel()->Name(), "Probe");
}

TEST(LevelsManager, TestModeUsesTheSceneObjectOfTheSameNameWhenThereIsOne) {
    test::CourseWorld w;
    StandardPools(w);
    w.AddHole("Probe");
    auto probe = LevelTemplates::Load(w.engine(), "Levels/Probe");
    GameObject& placed = w.scene().Instantiate(*probe);
    LevelsManager::SceneObjSettings sc = w.SceneSettings();
    sc.isLevelTest = true;
    sc.testLevel = probe;
    LevelsManager& m = w.MakeManager(test::CourseWorld::DefaultSettings(), sc);
    m.Initialize();
    EXPECT_EQ(&m.CurrentLevel()->LevelTrans(), &placed.transform());
    // No children means that neither a second copy of the hole nor the pool holders were created;
    // the object already in the scene is used directly.
    EXPECT_EQ(w.allLevels().childCount(), 0);
}

TEST(LevelsManager, TestModeWithoutATestLevelStopsStartUp) {
    test::CourseWorld w;
    StandardPools(w);
    LevelsManager::SceneObjSettings sc = w.SceneSettings();
    sc.isLevelTest = true;
    LevelsManager& m = w.MakeManager(test::CourseWorld::DefaultSettings(), sc);
    LogCapture capture(w.engine().log());
    EXPECT_THROW(m.Initialize(), CourseError);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "TestLevel is null"));
}

}  // namespace
}  // namespace pb
