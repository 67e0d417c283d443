/*
 * Pins the results of the Tools helpers for percentages, text cutting, parity, random ranges and
 * colours, and for finding corners and outermost objects in a scene. The plain-value tests call
 * the helpers on literals, many of them picked at a boundary. The ToolsScene tests build objects
 * in a scene over a headless engine, because those helpers read Transforms. Each test gets its own
 * fixture object, so no scene carries over to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "game/core/Constants.h"
#include "game/core/Tools.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// The fraction is cut off, not rounded: 999 of 1000 is 99.9 and gives 99. Results stop at 100 from
// above, as 15 of 10 shows, but may go below zero. Nothing of nothing counts as 100.
TEST(Tools, GetPrecentage) {
    struct Case {
        int aFrom, bPart, expected;
    };
    const Case cases[] = {
        {10, 5, 50},
        {3, 1, 33},
        {3, 2, 66},
        {10, 15, 100},
        {10, 10, 100},
        {0, 0, 100},
        {7, -7, -100},
        {200, 1, 0},
        {1000, 999, 99},
        // A negative part of nothing is an infinity, which saturates.
        {0, -5, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::GetPrecentage(c.aFrom, c.bPart), c.expected) << c.aFrom << ", " << c.bPart;
}

// The search is for the last marker. A missing marker and one at the very end both give an empty
// string, so the result can't tell them apart.
TEST(Tools, After) {
    EXPECT_EQ(Tools::After("a.b.c", "."), "c");
    EXPECT_EQ(Tools::After("abc.", "."), "");
    EXPECT_EQ(Tools::After("abc", "."), "");
    EXPECT_EQ(Tools::After("key::value::tail", "::"), "tail");
}

// The cut runs from the end of the first a to the start of the last b, so inner markers stay in
// the result, as in a)(b. If either marker is missing, the result is empty.
TEST(Tools, Between) {
    const std::string path = "Assets/Parbounce/Resources/Themes/Desert/back.tex.png";
    EXPECT_EQ(Tools::Between(path, Constants::_resources, Constants::_dot),
              "Themes/Desert/back.tex");
    // The last dot lies inside the marker's prefix, before the end of the marker.
    EXPECT_EQ(Tools::Between("Assets.v2/Parbounce/Resources/Themes/back", Constants::_resources,
                             Constants::_dot),
              "");
    EXPECT_EQ(Tools::Between("Themes/back.png", Constants::_resources, Constants::_dot), "");
    EXPECT_EQ(
        Tools::Between("Assets/Parbounce/Resources/back", Constants::_resources, Constants::_dot),
        "");
    // The last b starting right at the end of the first a gives nothing, one later gives one.
    EXPECT_EQ(Tools::Between("[]", "[", "]"), "");
    EXPECT_EQ(Tools::Between("[x]", "[", "]"), "x");
    // The first ab ends at index 3 while the last b sits at index 2, so the length would be
    // negative.
    EXPECT_EQ(Tools::Between("xaby", "ab", "b"), "");
    EXPECT_EQ(Tools::Between("(a)(b)", "(", ")"), "a)(b");
}

TEST(Tools, IsOddLooksAtTheLowestBit) {
    EXPECT_TRUE(Tools::IsOdd(3));
    // In C++ -3 % 2 is -1, so a check that compares the remainder with 1 would fail here.
    EXPECT_TRUE(Tools::IsOdd(-3));
    EXPECT_TRUE(Tools::IsOdd(INT_MAX));
    EXPECT_FALSE(Tools::IsOdd(0));
    EXPECT_FALSE(Tools::IsOdd(-4));
    EXPECT_FALSE(Tools::IsOdd(INT_MIN));
}

TEST(Tools, RandomIntExcludesItsUpperBound) {
    Random random(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Tools::RandomInt(random, 0, 1), 0);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 600; ++i) {
        int v = Tools::RandomInt(random, 5, 8);
        // These two ASSERTs end the test before a stray value could index outside the three
        // counters. The 600 draws average 200 per value, which leaves room above the limit of 100.
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 8);
        ++seen[static_cast<std::size_t>(v - 5)];
    }
    for (int count : seen) EXPECT_GT(count, 100);
    for (int i = 0; i < 200; ++i) {
        float f = Tools::RandomFloat(random, -1.5f, 2.0f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.0f);
    }
}

TEST(Tools, SetAlphaKeepsTheColour) {
    EXPECT_EQ(Tools::SetAlpha({0.1f, 0.2f, 0.3f, 1}, 0.25f), Color(0.1f, 0.2f, 0.3f, 0.25f));
}

class ToolsScene : public ::testing::Test {
  protected:
    GameObject& Make(const char* name, Vec3 position, Vec3 scale = {1, 1, 1},
                     Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        return o;
    }
    // Declared before scene, which is built on it and must be destroyed first.
    test::HeadlessEngine eng;
    Scene scene{*eng};
};

TEST_F(ToolsScene, FindEdgeCorners) {
    Transform& t = Make("Box", {2, 3, 5}, {4, 2, 1}).transform();
    EXPECT_EQ(Tools::FindEdge(t, EdgesTypes::LeftBottom), Vec2(0, 2));
    EXPECT_EQ(Tools::FindEdge(t, EdgesTypes::LeftTop), Vec2(0, 4));
    EXPECT_EQ(Tools::FindEdge(t, EdgesTypes::RightBottom), Vec2(4, 2));
    EXPECT_EQ(Tools::FindEdge(t, EdgesTypes::RightTop), Vec2(4, 4));
    EXPECT_EQ(Tools::FindEdge(t, static_cast<EdgesTypes>(4)), Vec2(0, 0));
    EXPECT_EQ(Tools::FindEdge(t, static_cast<EdgesTypes>(-1)), Vec2(0, 0));
}

// The child's world x is 10 + 2 * 1 = 12, and half its local width of 4 takes the left edge to 10.
// Its world width of 8 would give 8 instead.
TEST_F(ToolsScene, FindEdgeUsesWorldPositionButLocalScale) {
    Transform& parent = Make("Parent", {10, 0, 0}, {2, 2, 1}).transform();
    GameObject& child = scene.CreateObject("Child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    child.transform().SetLocalScale({4, 2, 1});
    Vec2 corner = Tools::FindEdge(child.transform(), EdgesTypes::LeftBottom);
    EXPECT_FLOAT_EQ(corner.x, 10.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
}

TEST_F(ToolsScene, WorldSizeIsTheLocalScale) {
    Transform& t = Make("Box", {0, 0, 0}, {3, 4, 7}).transform();
    EXPECT_EQ(Tools::GetWorldSize(t), Vec2(3, 4));
    Tools::SetWorldSize(t, {5, 6});
    EXPECT_EQ(t.localScale(), Vec3(5, 6, 0));
}

// Height only decides within the outermost column: Middle is highest at y 9 but loses on both
// sides.
TEST_F(ToolsScene, FindEdgeTransPicksTheTopOfTheOuterColumn) {
    Transform* low = &Make("Low", {-2, 1, 0}).transform();
    Transform* high = &Make("High", {-2, 5, 0}).transform();
    Transform* middle = &Make("Middle", {0, 9, 0}).transform();
    Transform* right = &Make("Right", {3, -4, 0}).transform();
    std::vector<Transform*> arr{low, middle, high, right};
    EXPECT_EQ(Tools::FindEdgeTrans(arr, Sides::LeftTop), high);
    EXPECT_EQ(Tools::FindEdgeTrans(arr, Sides::RightTop), right);
    EXPECT_EQ(Tools::FindEdgeTrans({}, Sides::LeftTop), nullptr);
    EXPECT_EQ(Tools::FindEdgeTrans(arr, static_cast<Sides>(2)), nullptr);
}

TEST_F(ToolsScene, FindEdgeTransTiesGoToTheFirstAndXIsComparedApproximately) {
    Transform* first = &Make("First", {1, 2, 0}).transform();
    Transform* second = &Make("Second", {1, 2, 0}).transform();
    // Within a relative 1e-6 of the right-most x, so it counts as the same column.
    Transform* nearly = &Make("Nearly", {1.0000004f, 1, 0}).transform();
    // The highest of all, but 0.0001 away from the column and so left out. That leaves first and
    // second tied at y 2, above nearly at y 1, and list order decides.
    Transform* apart = &Make("Apart", {0.9999f, 8, 0}).transform();
    std::vector<Transform*> arr{apart, first, second, nearly};
    EXPECT_EQ(Tools::FindEdgeTrans(arr, Sides::RightTop), first);
    std::vector<Transform*> reversed{nearly, second, first, apart};
    EXPECT_EQ(Tools::FindEdgeTrans(reversed, Sides::RightTop), second);
    nearly->SetPosition({1.0000004f, 3, 0});
    EXPECT_EQ(Tools::FindEdgeTrans(arr, Sides::RightTop), nearly);
}

}  // namespace
}  // namespace pb
