// The sharp backdrop: the part of the layers the camera shows is drawn at the screen's pixels
// and replaces the stretched picture; a new texture or view draws again; bad or missing layers
// leave the picture.

#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/VectorBackdrop.h"
#include "engine/render/vector/VectorPictureFile.h"
#include "engine/render/vector/VectorRaster.h"

namespace pb {
namespace {

using test::RenderTestScene;

/// A sky, a disc and a hill: sharp edges inside the view.
VectorPicture Scenery(Color disc) {
    VectorPicture p{{120, 100}, {}};
    auto add = [&](VectorPrimitive part, VectorPaint paint) {
        VectorLayer l;
        l.shape.terms.push_back({VectorTerm::Op::Add, {std::move(part)}});
        l.paint = std::move(paint);
        p.layers.push_back(std::move(l));
    };
    add(VectorPrimitive::Rect({60, 50}, {60, 50}, 0),
        VectorPaint::Linear({0, 0}, {0, 100},
                            {{0, {0.2f, 0.5f, 0.9f, 1}}, {1, {0.9f, 0.95f, 1, 1}}}));
    add(VectorPrimitive::Ellipse({70, 42}, {6, 6}), VectorPaint::Solid(disc));
    add(VectorPrimitive::Polygon({{0, 60}, {50, 52}, {120, 64}, {120, 100}, {0, 100}}),
        VectorPaint::Solid({0.3f, 0.6f, 0.3f, 1}));
    return p;
}

class VectorBackdropTest : public ::testing::Test {
  protected:
    RenderTestScene t{320, 180};  // camera size 5: a view of 17.8 x 10 units

    void WritePicture(const std::string& name, Color disc) {
        const VectorPicture p = Scenery(disc);
        t.WriteTexture("Textures/" + name + ".png",
                       VectorRaster::Render(p, {0, 0, 120, 100}, 48, 40));
        t.WriteAsset("Textures/" + name + ".layers.json", WriteVectorPicture(p));
    }

    /// The game's backdrop: 24 x 20 units behind the camera, the picture's uv over it.
    GameObject& AddBackdrop(const std::string& texture) {
        material = std::make_shared<Material>("sky", Color::White(),
                                              t.engine().renderAssets().LoadTexture(texture));
        GameObject& o = t.scene().CreateObject("Background", &t.camera().transform());
        o.transform().SetLocalPosition({0, 0, 30});
        auto mesh = std::make_shared<Mesh>();
        Vec3 v[] = {{-12, -10, 0}, {12, -10, 0}, {12, 10, 0}, {-12, 10, 0}};
        Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int tris[] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(v);
        mesh->SetUV(uv);
        mesh->SetTriangles(tris);
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        backdrop = &o.AddComponent<VectorBackdrop>();
        return o;
    }

    RgbaImage Frame() {
        t.scene().UpdateComponents();
        return t.Render();
    }

    /// Share of pixels of `a` that differ from `b` by more than `tolerance`.
    static double Differing(const RgbaImage& a, const RgbaImage& b, int tolerance) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!test::Near(a.At(x, y), b.At(x, y), tolerance)) ++n;
        return static_cast<double>(n) / (a.width * a.height);
    }

    /// What the camera sees of the picture (5 picture units a world unit) when its half height
    /// is 5 * `zoom`: x 60 ± 5 * 16/9 * 5 * zoom, y 50 ± 5 * 5 * zoom.
    static RgbaImage Expected(Color disc, float zoom) {
        const float hw = zoom * 5 * 320.0f / 180.0f * 5, hh = zoom * 5 * 5;
        return VectorRaster::Render(Scenery(disc), {60 - hw, 50 - hh, 60 + hw, 50 + hh}, 320,
                                    180);
    }

    std::shared_ptr<Material> material;
    VectorBackdrop* backdrop = nullptr;
};

TEST_F(VectorBackdropTest, ShowsTheVisiblePartDrawnAtTheScreensPixelsInPlaceOfThePicture) {
    WritePicture("sky", {1, 0.9f, 0.3f, 1});
    GameObject& o = AddBackdrop("Textures/sky");
    const RgbaImage first = Frame();  // the drawing starts; the picture shows
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_TRUE(backdrop->drawingUnderWay());
    EXPECT_TRUE(o.GetComponent<MeshRenderer>()->enabled());

    const RgbaImage second = Frame();  // headless: waited for and shown
    ASSERT_NE(backdrop->drawing(), nullptr);
    EXPECT_EQ(backdrop->drawing()->width(), 320);
    EXPECT_EQ(backdrop->drawing()->height(), 180);
    EXPECT_FALSE(o.GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(backdrop->drawingsShown(), 1);

    const RgbaImage expected = Expected({1, 0.9f, 0.3f, 1}, 1);
    EXPECT_LT(Differing(second, expected, 3), 0.002);
    // The stretched 48 x 40 picture is blurred across every edge: many pixels differ.
    EXPECT_GT(Differing(first, expected, 3), 0.05);

    // Nothing changes: nothing is drawn again.
    Frame();
    Frame();
    EXPECT_FALSE(backdrop->drawingUnderWay());
    EXPECT_EQ(backdrop->drawingsShown(), 1);
}

TEST_F(VectorBackdropTest, ANewTextureShowsAtOnceAndIsDrawnAgain) {
    WritePicture("day", {1, 0.9f, 0.3f, 1});
    WritePicture("night", {0.9f, 0.2f, 0.8f, 1});
    GameObject& o = AddBackdrop("Textures/day");
    Frame();
    Frame();
    ASSERT_NE(backdrop->drawing(), nullptr);

    material->SetMainTexture(t.engine().renderAssets().LoadTexture("Textures/night"));
    Frame();
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_TRUE(o.GetComponent<MeshRenderer>()->enabled());
    const RgbaImage shown = Frame();
    ASSERT_NE(backdrop->drawing(), nullptr);
    EXPECT_EQ(backdrop->drawingsShown(), 2);
    EXPECT_LT(Differing(shown, Expected({0.9f, 0.2f, 0.8f, 1}, 1), 3), 0.002);
}

TEST_F(VectorBackdropTest, AnotherViewIsDrawnAgainForWhatItShows) {
    WritePicture("sky", {1, 0.9f, 0.3f, 1});
    AddBackdrop("Textures/sky");
    Frame();
    Frame();
    t.camera().SetOrthographicSize(3.5f);  // closer: the drawing covers less of the picture
    Frame();
    EXPECT_EQ(backdrop->drawing(), nullptr);
    const RgbaImage shown = Frame();
    ASSERT_NE(backdrop->drawing(), nullptr);
    EXPECT_EQ(backdrop->drawingsShown(), 2);
    EXPECT_LT(Differing(shown, Expected({1, 0.9f, 0.3f, 1}, 0.7f), 3), 0.002);
}

struct BadLayers {
    const char* name;
    const char* text;   // null: no layers file
    const char* error;  // words of the error line; null: none
};

class VectorBackdropBad : public VectorBackdropTest,
                          public ::testing::WithParamInterface<BadLayers> {};

TEST_P(VectorBackdropBad, LeaveThePictureWithOneClearError) {
    t.WriteTexture("Textures/sky.png",
                   VectorRaster::Render(Scenery({1, 1, 1, 1}), {0, 0, 120, 100}, 48, 40));
    if (GetParam().text) t.WriteAsset("Textures/sky.layers.json", GetParam().text);
    LogCapture log(t.engine().log());
    GameObject& o = AddBackdrop("Textures/sky");
    for (int i = 0; i < 5; ++i) Frame();
    t.camera().SetOrthographicSize(4);  // a new view does not try the same file again
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_FALSE(backdrop->drawingUnderWay());
    EXPECT_TRUE(o.GetComponent<MeshRenderer>()->enabled());
    if (GetParam().error) {
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().error));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "sky.layers.json"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "stays as its picture Textures/sky"));
    } else {
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorBackdropBad,
    ::testing::Values(
        BadLayers{"missing", nullptr, nullptr}, BadLayers{"not_json", "{\"size\": [120", "JSON"},
        BadLayers{
            "bad_field",
            R"({"size":[120,100],"layers":[{"paint":{"solid":[1,1,1,1]},"shape":[{"add":[{"circle":[1,1,1]}]}]}]})",
            "/layers/0/shape/0/add/0/circle: unknown field"},
        BadLayers{"empty", "", "JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorBackdropTest, ADrawingUnderWayIsDroppedWithItsObject) {
    WritePicture("sky", {1, 0.9f, 0.3f, 1});
    GameObject& o = AddBackdrop("Textures/sky");
    Frame();
    ASSERT_TRUE(backdrop->drawingUnderWay());
    t.scene().DestroyImmediate(o);
    Frame();  // nothing left to show it; no wait, no crash
}

TEST_F(VectorBackdropTest, APictureWithoutANameOrOffAMeshWithoutUvIsLeftAlone) {
    WritePicture("sky", {1, 0.9f, 0.3f, 1});
    GameObject& o = AddBackdrop("Textures/sky");
    material->SetMainTexture(std::make_shared<Texture>(RgbaImage(4, 4, {9, 9, 9, 255})));
    Frame();
    Frame();
    EXPECT_FALSE(backdrop->drawingUnderWay());
    EXPECT_EQ(backdrop->drawing(), nullptr);

    LogCapture log(t.engine().log());
    o.GetComponent<MeshFilter>()->sharedMesh()->SetUV({});
    material->SetMainTexture(t.engine().renderAssets().LoadTexture("Textures/sky"));
    Frame();
    Frame();
    EXPECT_EQ(backdrop->drawing(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "VectorBackdrop needs a MeshFilter with a mesh and its uv"));
}

}  // namespace
}  // namespace pb
