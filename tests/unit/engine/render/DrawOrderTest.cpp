/*
 * Draws coloured quads through RenderTestScene and checks single pixels of the image Render
 * returns: which quad ends on top, and what is left out of the picture. The pixel positions rest
 * on one mapping: the world origin is at pixel (160, 90), a unit is 18 pixels, and image y grows
 * downwards while world y grows upwards. Several tests change the scene and call Render again, so
 * they also show that the change reaches the next picture.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderWorld.h"

namespace pb {
namespace {

using test::RenderTestScene;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// The camera looks along +z from z -10, so the quad with the smaller z is the nearer one.
struct OrderCase {
    const char* name;
    float redZ;
    int redOrder;
    float greenZ;
    int greenOrder;
    bool redFirstInScene;
    Color32 onTop;
};

class DrawOrder : public ::testing::TestWithParam<OrderCase> {};

// The quad drawn last covers the other. Depth is compared before sorting order: with red at z 0,
// order -5, and green at z 1, order 10, green is drawn first and red stays visible.
TEST_P(DrawOrder, FarToNearThenSortingOrderThenSceneOrder) {
    const OrderCase& c = GetParam();
    RenderTestScene t;
    auto red = std::make_shared<Material>("Red", ToColor(kRed));
    auto green = std::make_shared<Material>("Green", ToColor(kGreen));
    if (c.redFirstInScene) {
        t.AddQuad("Red", {0, 0, c.redZ}, 2, red, c.redOrder);
        t.AddQuad("Green", {0, 0, c.greenZ}, 2, green, c.greenOrder);
    } else {
        t.AddQuad("Green", {0, 0, c.greenZ}, 2, green, c.greenOrder);
        t.AddQuad("Red", {0, 0, c.redZ}, 2, red, c.redOrder);
    }
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(160, 90), c.onTop);
    // Steady: the same picture on the next frame.
    EXPECT_EQ(t.Render().At(160, 90), c.onTop);
}

// The names become part of gtest's test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Render, DrawOrder,
    ::testing::Values(OrderCase{"NearerZWins", 0, 0, 1, 0, true, kRed},
                      OrderCase{"NearerZWinsOverSortingOrder", 0, -5, 1, 10, true, kRed},
                      OrderCase{"NearerZWinsWhateverTheSceneOrder", 1, 0, 0, 0, true, kGreen},
                      OrderCase{"SameZHigherOrderWins", 0, 3, 0, 2, true, kRed},
                      OrderCase{"SameZHigherOrderWinsWhenAddedFirst", 0, 2, 0, 3, false, kGreen},
                      OrderCase{"SameKeysLaterWins", 0, 0, 0, 0, true, kGreen},
                      OrderCase{"SameKeysLaterWinsOtherWay", 0, 0, 0, 0, false, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Render, ObjectsNearerThanTheNearClipAreNotDrawn) {
    RenderTestScene t;  // camera at z -10, near clip 0.3
    auto red = std::make_shared<Material>("Red", ToColor(kRed));
    // The near plane is at -10 + 0.3 = -9.7: this quad is 0.2 from the camera and hidden, the one
    // at -9.6 is 0.4 away and drawn.
    GameObject& q = t.AddQuad("Q", {0, 0, -9.8f}, 2, red);
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
    q.transform().SetPosition({0, 0, -9.6f});
    EXPECT_EQ(t.Render().At(160, 90), kRed);
    q.transform().SetPosition({0, 0, -20});  // behind the camera
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
}

TEST(Render, SwitchedOffObjectsAndRenderersAreNotDrawn) {
    RenderTestScene t;
    auto red = std::make_shared<Material>("Red", ToColor(kRed));
    GameObject& parent = t.scene().CreateObject("Parent");
    GameObject& q = t.AddQuad("Q", {0, 0, 0}, 2, red);
    q.transform().SetParent(&parent.transform());
    auto& world = t.scene().Service<RenderWorld>();
    EXPECT_EQ(world.rendererCount(), 1);
    parent.SetActive(false);
    // The count drops as soon as the parent is switched off, before a frame is rendered.
    EXPECT_EQ(world.rendererCount(), 0);
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
    parent.SetActive(true);
    q.GetComponent<MeshRenderer>()->SetEnabled(false);
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
    q.GetComponent<MeshRenderer>()->SetEnabled(true);
    EXPECT_EQ(t.Render().At(160, 90), kRed);
    // q is a dangling reference after this call.
    t.scene().DestroyImmediate(q);
    EXPECT_EQ(world.rendererCount(), 0);
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
}

TEST(Render, WithoutAUsableCameraTheScreenIsOnlyCleared) {
    RenderTestScene t;
    t.AddQuad("Q", {0, 0, 0}, 2, std::make_shared<Material>("Red", ToColor(kRed)));
    // A half height of 0 leaves no view to draw into, yet the clear still takes this camera's
    // background colour.
    t.camera().SetOrthographicSize(0);
    t.camera().SetBackgroundColor({0, 0, 1, 1});
    EXPECT_EQ(t.Render().At(160, 90), (Color32{0, 0, 255, 255}));
    t.camera().SetEnabled(false);
    EXPECT_EQ(t.Render().At(160, 90), kBlack);
}

TEST(Render, ParentTransformsMoveRotateAndScaleTheMesh) {
    RenderTestScene t;
    auto red = std::make_shared<Material>("Red", ToColor(kRed));
    GameObject& parent = t.scene().CreateObject("Parent");
    parent.transform().SetPosition({4, 0, 0});
    parent.transform().SetLocalScale({2, 1, 1});
    GameObject& q = t.AddQuad("Q", {0, 0, 0}, 1, red);
    // With false the quad keeps its local values, so the parent's scale widens it. The scale acts
    // on the local position too: x is 4 + 2 * -1 = 2.
    q.transform().SetParent(&parent.transform(), false);
    q.transform().SetLocalPosition({-1, 2, 0});  // world (2, 2), 2 wide and 1 high
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(160 + 2 * 18, 90 - 2 * 18), kRed);
    EXPECT_EQ(img.At(160 + 2 * 18 + 15, 90 - 2 * 18), kRed);    // 0.83 units right
    EXPECT_EQ(img.At(160 + 2 * 18, 90 - 2 * 18 - 12), kBlack);  // 0.67 units up
    parent.transform().SetEulerAngles({0, 0, 90});              // now 1 wide, 2 high
    q.transform().SetLocalPosition({0, 0, 0});
    img = t.Render();
    // The turn lays the doubled x axis along world y: 15 pixels (0.83 units) up is within the half
    // height of 1, but the same distance right is beyond the half width of 0.5.
    EXPECT_EQ(img.At(160 + 4 * 18, 90 - 15), kRed);
    EXPECT_EQ(img.At(160 + 4 * 18 + 15, 90), kBlack);
}

TEST(Render, TrianglesNamingMissingVerticesAreSkipped) {
    RenderTestScene t;
    auto red = std::make_shared<Material>("Red", ToColor(kRed));
    GameObject& q = t.AddQuad("Q", {0, 0, 0}, 2, red);
    auto& mesh = *q.GetComponent<MeshFilter>()->mesh();
    // One bad index drops its own triangle, not the mesh; the third triangle tries an index below
    // 0.
    int tris[] = {0, 1, 2, 0, 2, 7, 3, -1, 0};
    mesh.SetTriangles(tris);
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(160 + 9, 90 + 9), kRed);    // lower-right triangle (0, 1, 2)
    EXPECT_EQ(img.At(160 - 9, 90 - 9), kBlack);  // upper-left one names vertex 7
}

TEST(Render, ATriangleWithEveryCornerOffScreenStillCoversIt) {
    test::RenderTestScene t;  // shows x -8.9..8.9, y -5..5
    auto red = std::make_shared<Material>("Red", Color{1, 0, 0, 1});
    GameObject& q = t.AddQuad("Big", {0, 0, 0}, 1, red);
    Mesh& mesh = *q.GetComponent<MeshFilter>()->mesh();
    // At the view's top edge, y 5, the triangle is still 80 * 55 / 80 = 55 units wide against some
    // 17.8 shown. Rejecting triangles because no corner is on screen would leave the picture
    // black.
    Vec3 v[] = {{-40, -20, 0}, {40, -20, 0}, {0, 60, 0}, {0, 0, 0}, {0, 0, 0}};
    int tris[] = {0, 1, 2, 3, 4, 3};  // the second one has no area
    mesh.SetVertices(v);
    mesh.SetUV({});
    mesh.SetTriangles(tris);
    RgbaImage img = t.Render();
    EXPECT_EQ(img.At(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(318, 178), (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace pb
