/*
 * Checks the small helpers for rich text, transforms and searching a hierarchy. The text helpers
 * are plain string functions, while the others run on a scene in a headless engine. The transform
 * tests put the object under a moved, scaled or turned parent, so that mixing up local and world
 * space gives a wrong result.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/core/ExtensionMethods.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

TEST(ExtensionMethods, RichText) {
    EXPECT_EQ(ExtensionMethods::StrColored("NULL", DebugColors::red), "<color=red>NULL</color>");
    EXPECT_EQ(ExtensionMethods::StrColored("x", DebugColors::lightblue),
              "<color=lightblue>x</color>");
    EXPECT_EQ(ExtensionMethods::StrColored("x", DebugColors::aqua), "<color=aqua>x</color>");
    EXPECT_EQ(ExtensionMethods::StrColored("x", DebugColors::yellow), "<color=yellow>x</color>");
    EXPECT_EQ(ExtensionMethods::StrSized("big", 42), "<size=42>big</size>");
    // The size is written out as given, with no clamping of negative values.
    EXPECT_EQ(ExtensionMethods::StrSized("tiny", -3), "<size=-3>tiny</size>");
    EXPECT_EQ(ExtensionMethods::StrBold("b"), "<b>b</b>");
    EXPECT_EQ(ExtensionMethods::StrItalics("i"), "<i>i</i>");
    // Empty text still gets its tags, and the outer call's tags end up outside the inner ones.
    EXPECT_EQ(ExtensionMethods::StrBold(ExtensionMethods::StrItalics("")), "<b><i></i></b>");
}

class ExtensionScene : public ::testing::Test {
  protected:
    test::HeadlessEngine eng;
    Scene scene{*eng};
};

// With the parent at (10, 20, 30) and scale 2, the child's world position (1, 2, 3) is (-4.5, -9,
// -13.5) locally. A setter that wrote the local position would miss the expected values.
TEST_F(ExtensionScene, PositionSettersWorkInWorldSpaceAndKeepTheRest) {
    GameObject& parent = scene.CreateObject("Parent");
    parent.transform().SetPosition({10, 20, 30});
    parent.transform().SetLocalScale({2, 2, 2});
    Transform& t = scene.CreateObject("Child", &parent.transform()).transform();
    t.SetPosition({1, 2, 3});

    // The z of 99 is ignored; the child keeps its own 3.
    ExtensionMethods::SetPos2D(t, Vec3{4, 5, 99});
    EXPECT_EQ(t.position(), Vec3(4, 5, 3));
    ExtensionMethods::SetPos2D(t, 6, 7);
    EXPECT_EQ(t.position(), Vec3(6, 7, 3));
    ExtensionMethods::SetPosX(t, -1);
    EXPECT_EQ(t.position(), Vec3(-1, 7, 3));
    ExtensionMethods::SetPosY(t, -2);
    EXPECT_EQ(t.position(), Vec3(-1, -2, 3));
}

TEST_F(ExtensionScene, AngleAndScaleSettersKeepTheOtherAxes) {
    GameObject& parent = scene.CreateObject("Parent");
    // A quarter turn of the parent about z makes the child's local and world angles differ.
    parent.transform().SetEulerAngles({0, 0, 90});
    Transform& t = scene.CreateObject("Child", &parent.transform()).transform();
    t.SetLocalEulerAngles({10, 20, 30});

    ExtensionMethods::SetLocalAngleZ(t, 45);
    EXPECT_TRUE(ApproxEqual(t.localRotation(), Quat::Euler(10, 20, 45)));
    // Read after the local change, because SetAngleZ has to keep the world x and y that hold at
    // that moment.
    Vec3 world = t.eulerAngles();
    ExtensionMethods::SetAngleZ(t, 5);
    EXPECT_TRUE(ApproxEqual(t.rotation(), Quat::Euler(world.x, world.y, 5)));
    EXPECT_NEAR(t.eulerAngles().z, 5, 1e-3);

    t.SetLocalScale({1, 2, 3});
    // The one value goes to x and y; z stays 3.
    ExtensionMethods::SetScaleOneValue(t, 0.5f);
    EXPECT_EQ(t.localScale(), Vec3(0.5f, 0.5f, 3));
}

TEST_F(ExtensionScene, FindDeepChildSearchesChildrenBeforeEachSubtree) {
    // Root: A, B, R;  A: A1, Q;  A1: P, Q, R;  B: P, Q
    GameObject& root = scene.CreateObject("Root");
    Transform& a = scene.CreateObject("A", &root.transform()).transform();
    Transform& b = scene.CreateObject("B", &root.transform()).transform();
    scene.CreateObject("R", &root.transform());
    Transform& a1 = scene.CreateObject("A1", &a).transform();
    scene.CreateObject("Q", &a);
    scene.CreateObject("P", &a1);
    scene.CreateObject("Q", &a1);
    scene.CreateObject("R", &a1);
    scene.CreateObject("P", &b);
    scene.CreateObject("Q", &b);

    // Names repeat in the tree, so the full path is compared: it shows which of several objects
    // called P, Q or R was found.
    auto path = [&](const char* name) {
        Transform* t = ExtensionMethods::FindDeepChild(root.transform(), name);
        return t ? t->gameObject().Path() : std::string("none");
    };
    EXPECT_EQ(path("R"), "Root/R");       // a direct child beats deeper ones
    EXPECT_EQ(path("Q"), "Root/A/Q");     // a child's children before its grandchildren
    EXPECT_EQ(path("P"), "Root/A/A1/P");  // the first subtree before the second
    EXPECT_EQ(path("B"), "Root/B");
    EXPECT_EQ(path("Missing"), "none");
    EXPECT_EQ(ExtensionMethods::FindDeepChild(a1, "A1"), nullptr);  // never itself
}

}  // namespace
}  // namespace pb
