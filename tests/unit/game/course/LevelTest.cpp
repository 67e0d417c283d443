/*
 * Checks how a Level reads its parts from a tree of scene objects: ground pieces, top and bottom
 * markers, ball spot, coins and flag. Each test builds the tree with the fixture's helpers and
 * then constructs the Level, which searches the tree by object name and logs what it misses. The
 * order matters, because the parts must be in place before the constructor runs. A captured log
 * shows which problems were reported, and IsUsable shows which of them rule the level out.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "game/course/Level.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

class LevelTest : public ::testing::Test {
  protected:
    // scene and capture are both built from eng, so eng has to stay the first member. The capture
    // still receives messages with stderr switched off.
    LevelTest() : scene(*eng), capture(eng->log()) { eng->log().SetStderr(false); }

    GameObject& Add(const std::string& name, GameObject& parent, Vec3 pos = {}) {
        GameObject& o = scene.CreateObject(name, &parent.transform());
        o.transform().SetLocalPosition(pos);
        return o;
    }
    /// A ground piece whose mesh has `vertices` vertices.
    GameObject& Piece(GameObject& holder, const std::string& name, Vec3 pos, int vertices = 2) {
        GameObject& o = Add(name, holder, pos);
        auto mesh = std::make_shared<Mesh>();
        std::vector<Vec3> v;
        // Only the number of vertices matters to the tests, which use it to tell whose mesh a
        // level picked up.
        for (int i = 0; i < vertices; ++i) v.push_back({static_cast<float>(i), 0, 0});
        mesh->SetVertices(v);
        o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        return o;
    }
    GameObject& Coin(GameObject& parent, const std::string& name, bool withText = true) {
        GameObject& c = Add(name, parent);
        if (withText) Add("Value", c).AddComponent<TextMesh>();
        return c;
    }
    /// A level root with a ground holder of two pieces and both markers.
    GameObject& Root(const std::string& name = "Lvl") {
        // A at x 0 and B at x 10 are the left and right ends. There is no BallPos, so a ForPlay
        // test that expects a clean log must add one.
        GameObject& root = scene.CreateObject(name);
        GameObject& holder = Add("FieldPartsHolder", root);
        Piece(holder, "A", {0, 0, 0});
        Piece(holder, "B", {10, 0, 0});
        Add("TopObj", root, {5, 4, 0});
        Add("ButtomObj", root, {5, -2, 0});
        return root;
    }

    test::HeadlessEngine eng;
    Scene scene;
    LogCapture capture;
};

TEST_F(LevelTest, CoinsAreTheObjectsWhoseNamesStartWithCoin) {
    GameObject& root = Root();
    // Without a ball spot a ForPlay level logs an error, and the count of 0 below would fail.
    Add("BallPos", root, {2, 0, 0});
    // Coins sit one level deeper than the root's children, so the search has to go down the tree.
    // MyCoin is left out because the match is on the start of the name.
    GameObject& coins = Add("Pickups", root);
    Coin(coins, "Coin");
    Coin(coins, "Coin (3)");
    Coin(coins, "MyCoin");
    Coin(coins, "coin");  // case matters
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    ASSERT_EQ(level.Coins().size(), 2u);
    EXPECT_EQ(level.Coins()[0].CoinTrans()->gameObject().name(), "Coin");
    EXPECT_EQ(level.Coins()[1].CoinTrans()->gameObject().name(), "Coin (3)");
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

// Both conditions must hold, and the name must match in full and in case: Flag2 and flag fail
// despite their box, Flag fails without one.
TEST_F(LevelTest, TheFlagIsTheChildNamedFlagWithABoxCollider) {
    struct Case {
        const char* name;
        bool box;
        bool isFlag;
    };
    for (Case c : {Case{"Flag", true, true}, Case{"Flag2", true, false}, Case{"Flag", false, false},
                   Case{"flag", true, false}}) {
        GameObject& root = Root();
        Add("BallPos", root);
        GameObject& flag = Add(c.name, root);
        if (c.box) flag.AddComponent<BoxCollider2D>();
        Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
        EXPECT_EQ(level.Flag() != nullptr, c.isFlag)
            << c.name << (c.box ? " with" : " without") << " box";
        if (c.isFlag) {
            EXPECT_EQ(&level.Flag()->gameObject(), &flag);
        }
    }
}

// The tree holds everything a hole would have, so the results depend on the BetweenLevels type
// alone.
TEST_F(LevelTest, AFillerIgnoresCoinsBallSpotAndFlag) {
    GameObject& root = Root();
    Coin(root, "Coin");
    Add("BallPos", root, {3, 1, 0});
    Add("Flag", root).AddComponent<BoxCollider2D>();
    Level level(root.transform(), Level::LevelTypes::BetweenLevels, eng->log());
    EXPECT_TRUE(level.Coins().empty());
    EXPECT_EQ(level.Flag(), nullptr);
    // No ball spot is asked of a filler: nothing is logged.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_TRUE(level.IsUsable());
}

// The two left pieces share x 0, and the one at y 5 wins over y 1. Middle is higher still but not
// at an end. Right lies under a nested object, so pieces are found below the holder's direct
// children too. The vertex counts of 3 and 1 confirm that the meshes come from the chosen pieces.
TEST_F(LevelTest, TheEndPiecesAreTheTopMostOfTheLeftMostAndRightMost) {
    GameObject& root = scene.CreateObject("Lvl");
    GameObject& holder = Add("FieldPartsHolder", root);
    Piece(holder, "LowLeft", {0, 1, 0});
    GameObject& highLeft = Piece(holder, "HighLeft", {0, 5, 0}, 3);
    Piece(holder, "Middle", {4, 9, 0});
    GameObject& right = Piece(Add("Nested", holder), "Right", {8, 0, 0}, 1);
    Add("TopObj", root);
    Add("ButtomObj", root);
    Level level(root.transform(), Level::LevelTypes::BetweenLevels, eng->log());
    ASSERT_TRUE(level.IsUsable());
    EXPECT_EQ(level.FieldL(), &highLeft.transform());
    EXPECT_EQ(level.FieldR(), &right.transform());
    EXPECT_EQ(level.MeshLVertices().size(), 3u);
    EXPECT_EQ(level.MeshRVertices().size(), 1u);
}

TEST_F(LevelTest, WithoutGroundHolderTheLevelIsUnusable) {
    GameObject& root = scene.CreateObject("Bare");
    Add("TopObj", root);
    Add("ButtomObj", root);
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    EXPECT_FALSE(level.IsUsable());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'FieldPartsHolder' isn't exist in level: Bare"));
}

TEST_F(LevelTest, AnEndPieceWithoutMeshIsReported) {
    GameObject& root = scene.CreateObject("Lvl");
    GameObject& holder = Add("FieldPartsHolder", root);
    // Left stands at x 0 and Right at 6, so the piece without a mesh is the left end and only
    // meshL may be reported.
    Add("Left", holder).AddComponent<MeshFilter>();  // no mesh
    Piece(holder, "Right", {6, 0, 0});
    Add("TopObj", root);
    Add("ButtomObj", root);
    Level level(root.transform(), Level::LevelTypes::BetweenLevels, eng->log());
    EXPECT_FALSE(level.IsUsable());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "meshL error: Lvl"));
    EXPECT_FALSE(capture.Contains("meshR error"));
}

TEST_F(LevelTest, MissingMarkersAreReportedAndReadAsTheRootPosition) {
    GameObject& root = scene.CreateObject("Lvl");
    // A position away from the origin tells the fallback to the root apart from a plain zero.
    root.transform().SetPosition({3, 7, 0});
    GameObject& holder = Add("FieldPartsHolder", root);
    Piece(holder, "A", {0, 0, 0});
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Buttom isn't exist in level: Lvl"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Top isn't exist in level: Lvl"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "BallPos isn't exist in level: Lvl"));
    EXPECT_FLOAT_EQ(level.ButtomY(), 7);
    EXPECT_FLOAT_EQ(level.TopY(), 7);
    EXPECT_EQ(level.BallPos(), (Vec3{3, 7, 0}));
}

// The root moves after its markers were added, and they follow it: TopObj's local 4 reads as 10 +
// 4 = 14, ButtomObj's -2 as 8. The later and deeper ball spot at local (2, 0.5) reads as (102,
// 10.5), while BallPosFirst would give (101, 10).
TEST_F(LevelTest, MarkersAreReadInWorldSpaceAndTheLastMatchWins) {
    GameObject& root = Root();
    root.transform().SetPosition({100, 10, 0});
    Add("BallPosFirst", root, {1, 0, 0});
    Add("BallPos", Add("Deeper", root), {2, 0.5f, 0});
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    EXPECT_EQ(level.BallPos(), (Vec3{102, 10.5f, 0}));
    EXPECT_FLOAT_EQ(level.TopY(), 14);
    EXPECT_FLOAT_EQ(level.ButtomY(), 8);
}

TEST_F(LevelTest, SwitchingOnOrOffWritesTheCoinValuesIntoTheirTexts) {
    GameObject& root = Root();
    Add("BallPos", root);
    GameObject& coin = Coin(root, "Coin");
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    // Child 0 is the Value object, the only child that Coin adds.
    TextMesh* text = coin.transform().GetChild(0).gameObject().GetComponent<TextMesh>();
    level.Coins()[0].SetValue(7);
    EXPECT_EQ(text->text(), "7");
    // SetValue has already written 7, so the text is spoiled before each switch; otherwise the
    // checks would pass even if SetActive wrote nothing.
    text->SetText("stale");
    level.SetActive(false);
    EXPECT_FALSE(level.IsActive());
    EXPECT_EQ(text->text(), "7");
    text->SetText("stale");
    level.SetActive(true);
    EXPECT_TRUE(level.IsActive());
    EXPECT_EQ(text->text(), "7");
}

TEST_F(LevelTest, ACoinWithoutTextIsReportedNamingItsFileAndKept) {
    GameObject& root = Root();
    // The error message joins this file name with the coin's path in the tree, Lvl/Coin.
    root.SetSourceFile("Resources/Levels/Lvl.json");
    Add("BallPos", root);
    Coin(root, "Coin", false);
    Level level(root.transform(), Level::LevelTypes::ForPlay, eng->log());
    ASSERT_EQ(level.Coins().size(), 1u);
    EXPECT_EQ(level.Coins()[0].TextM(), nullptr);
    EXPECT_TRUE(capture.Contains(
        LogLevel::Error,
        "Text mesh of coin in level is null (Resources/Levels/Lvl.json: Lvl/Coin)"));
    // The coin keeps its value even though TextM is null, so SetValue must store the number apart
    // from the text.
    level.Coins()[0].SetValue(3);  // no text to write to
    EXPECT_EQ(level.Coins()[0].Value(), 3);
}

TEST_F(LevelTest, MovingKeepsTheDepthUnlessAskedForAllThree) {
    GameObject& root = Root();
    root.transform().SetPosition({0, 0, 2});
    Level level(root.transform(), Level::LevelTypes::BetweenLevels, eng->log());
    // The z of 9 is ignored and the root's depth of 2 stays; only SetPos3D replaces it.
    level.SetPos2D(Vec3{4, 5, 9});
    EXPECT_EQ(level.GetPos(), (Vec3{4, 5, 2}));
    level.SetPos2D(-1, -2);
    EXPECT_EQ(level.GetPos(), (Vec3{-1, -2, 2}));
    level.SetPos3D({1, 2, 3});
    EXPECT_EQ(level.GetPos(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace pb
