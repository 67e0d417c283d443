/*
 * Checks that prefab JSON becomes the render components it describes, with the right values,
 * defaults, errors and sharing. Load runs a PrefabLoader on the test scene's engine, and the
 * fixture first writes the material and the texture that the prefabs refer to by name. Bad values
 * must surface as a ContentError that carries the file name and a JSON path. The last test follows
 * a loaded template through several Instantiate calls to see which copies share a mesh and when
 * one gets its own.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/PrefabLoader.h"

namespace pb {
namespace {

using test::RenderTestScene;

// The name test.json is only a label for the text passed in, and it comes back as the file of a
// ContentError. The loader ends with this call, so the returned tree must not need it.
std::shared_ptr<GameObject> Load(RenderTestScene& t, const std::string& json) {
    PrefabLoader loader(t.engine(), t.engine().registry());
    return loader.LoadPrefab(json, "test.json");
}

class RenderLoaders : public ::testing::Test {
  protected:
    // Runs before each test, on a fresh scene. Prefabs leave out the extension, and for materials
    // the folder too: Grass stands for Materials/Grass.json, Textures/dot for Textures/dot.png.
    void SetUp() override {
        t.WriteAsset("Materials/Grass.json", R"({ "color": "#336699" })");
        t.WriteTexture("Textures/dot.png", RgbaImage(50, 20, {255, 255, 255, 255}));
    }
    RenderTestScene t;
};

TEST_F(RenderLoaders, ReadEveryField) {
    // The prefab mixes the notations the format accepts: vertices of two or three numbers, colours
    // as hex text or as four numbers. Wherever DefaultsMatchTheFormat states a default, the value
    // here differs from it, so a field left unread would show.
    auto root = Load(t, R"({ "name": "Level", "components": [
        { "type": "Camera", "orthographicSize": 6.5, "nearClip": 0.5, "backgroundColor": "#102030" },
        { "type": "MeshFilter", "mesh": { "name": "Ground", "vertices": [[0, 0], [2, 0, 1], [0, 1]],
          "uv": [[0, 0], [1, 0], [0, 1]], "colors": ["#ff0000", "#00ff00", [0, 0, 1, 0.5]],
          "triangles": [0, 1, 2] } },
        { "type": "MeshRenderer", "material": "Grass", "sortingOrder": 3 },
        { "type": "SpriteRenderer", "sprite": "Textures/dot", "color": "#ffffff80", "flipX": true,
          "sortingOrder": -2 },
        { "type": "TextMesh", "text": "5", "fontSize": 40, "characterSize": 0.2, "color": "#ffff00",
          "anchor": "LowerRight", "alignment": "Left", "enabled": false } ] })");
    auto* cam = root->GetComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.5f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.5f);
    // Hex colours are compared as bytes, which avoids testing floats for equality.
    EXPECT_EQ(ToColor32(cam->backgroundColor()), (Color32{0x10, 0x20, 0x30, 255}));

    auto* filter = root->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh());
    const Mesh& mesh = *filter->sharedMesh();
    EXPECT_EQ(mesh.name(), "Ground");
    ASSERT_EQ(mesh.vertices().size(), 3u);
    EXPECT_EQ(mesh.vertices()[1], (Vec3{2, 0, 1}));
    EXPECT_EQ(mesh.uv()[2], (Vec2{0, 1}));
    EXPECT_EQ(mesh.colors()[2], (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));

    auto* mr = root->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr);
    // Comparing pointers shows that the loader takes the material from the engine's assets and
    // does not build one of equal colour.
    EXPECT_EQ(mr->sharedMaterial().get(), t.engine().renderAssets().LoadMaterial("Grass").get());
    EXPECT_EQ(mr->sortingOrder(), 3);

    auto* sr = root->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite());
    EXPECT_EQ(sr->size(), (Vec2{0.5f, 0.2f}));  // 100 pixels a unit
    // The hex alpha 80 is 128, and 128 / 255 is about 0.502 rather than 0.5, hence the exact
    // fraction.
    EXPECT_NEAR(sr->color().a, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(sr->flipX());
    EXPECT_EQ(sr->sortingOrder(), -2);

    auto* tm = root->GetComponent<TextMesh>();
    ASSERT_TRUE(tm);
    EXPECT_EQ(tm->text(), "5");
    EXPECT_EQ(tm->fontSize(), 40);
    EXPECT_FLOAT_EQ(tm->characterSize(), 0.2f);
    EXPECT_EQ(tm->anchor(), TextAnchor::LowerRight);
    EXPECT_EQ(tm->alignment(), TextAlign::Left);
    EXPECT_FALSE(tm->enabled());
}

// Prefabs that leave a field out depend on these values, so changing a default changes how such
// prefabs look.
TEST_F(RenderLoaders, DefaultsMatchTheFormat) {
    auto root = Load(t, R"({ "name": "O", "components": [ { "type": "Camera" },
        { "type": "SpriteRenderer" }, { "type": "TextMesh" }, { "type": "MeshRenderer" } ] })");
    EXPECT_FLOAT_EQ(root->GetComponent<Camera>()->nearClipPlane(), 0.3f);
    EXPECT_EQ(root->GetComponent<SpriteRenderer>()->color(), Color::White());
    EXPECT_EQ(root->GetComponent<TextMesh>()->fontSize(), 32);
    EXPECT_FLOAT_EQ(root->GetComponent<TextMesh>()->characterSize(), 0.1f);
    EXPECT_EQ(root->GetComponent<TextMesh>()->anchor(), TextAnchor::MiddleCenter);
    // A renderer without a material is accepted and simply holds none, whereas a material name
    // that cannot be found is an error.
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
}

// One component's JSON text and the path the error must name. The component stands alone in its
// object, so its path begins with /components/0.
struct BadComponent {
    const char* component;
    const char* where;
};

// Deriving from RenderLoaders keeps the scene and its assets, so the cases naming Stone and
// Textures/none fail because these two names do not exist.
class RenderLoaderErrors : public RenderLoaders,
                           public ::testing::WithParamInterface<BadComponent> {};

TEST_P(RenderLoaderErrors, NameTheFileAndTheValue) {
    std::string json =
        std::string(R"({ "name": "O", "components": [ )") + GetParam().component + " ] }";
    try {
        Load(t, json);
        // Without this a load that throws nothing would pass the test. An exception of another
        // type is not caught here and fails it as well.
        FAIL() << "accepted: " << GetParam().component;
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "test.json");
        EXPECT_EQ(e.jsonPath(), GetParam().where) << e.what();
    }
}

// The path points at the narrowest culprit. With one vertex, index 1 is out of range and the third
// entry, triangles/2, is named; two indexes do not make a triangle, so the whole array is named.
// An empty uv list does not match one vertex. A missing vertices field gets the path it would have
// had.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderLoaderErrors,
    ::testing::Values(
        BadComponent{R"({ "type": "Camera", "orthographicSize": 0 })",
                     "/components/0/orthographicSize"},
        BadComponent{R"({ "type": "Camera", "fov": 60 })", "/components/0/fov"},
        BadComponent{
            R"({ "type": "MeshFilter", "mesh": { "vertices": [[0, 0]], "triangles": [0, 0, 1] } })",
            "/components/0/mesh/triangles/2"},
        BadComponent{
            R"({ "type": "MeshFilter", "mesh": { "vertices": [[0, 0]], "triangles": [0, 0] } })",
            "/components/0/mesh/triangles"},
        BadComponent{
            R"({ "type": "MeshFilter", "mesh": { "vertices": [[0, 0]], "uv": [], "triangles": [] } })",
            "/components/0/mesh/uv"},
        BadComponent{R"({ "type": "MeshFilter", "mesh": { "triangles": [] } })",
                     "/components/0/mesh/vertices"},
        BadComponent{R"({ "type": "MeshRenderer", "material": "Stone" })",
                     "/components/0/material"},
        BadComponent{R"({ "type": "SpriteRenderer", "sprite": "Textures/none" })",
                     "/components/0/sprite"},
        BadComponent{R"({ "type": "SpriteRenderer", "size": [1] })", "/components/0/size"},
        BadComponent{R"({ "type": "TextMesh", "fontSize": 0 })", "/components/0/fontSize"},
        BadComponent{R"({ "type": "TextMesh", "characterSize": -1 })",
                     "/components/0/characterSize"},
        BadComponent{R"({ "type": "TextMesh", "anchor": "Middle" })", "/components/0/anchor"},
        BadComponent{R"({ "type": "TextMesh", "alignment": "Justify" })",
                     "/components/0/alignment"}));

TEST_F(RenderLoaders, InstantiateSharesMeshesAndMaterials) {
    auto tmpl = Load(t, R"({ "name": "Piece", "components": [
        { "type": "MeshFilter", "mesh": { "vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2] } },
        { "type": "MeshRenderer", "material": "Grass", "sortingOrder": 4 } ] })");
    GameObject& a = t.scene().Instantiate(*tmpl);
    // The second object is cloned from the first instance, not from the template, so sharing has
    // to survive a copy of a copy.
    GameObject& b = t.scene().Instantiate(a);
    auto* fa = a.GetComponent<MeshFilter>();
    auto* fb = b.GetComponent<MeshFilter>();
    EXPECT_EQ(fa->sharedMesh().get(), tmpl->GetComponent<MeshFilter>()->sharedMesh().get());
    EXPECT_EQ(fb->sharedMesh().get(), fa->sharedMesh().get());
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial().get(),
              tmpl->GetComponent<MeshRenderer>()->sharedMaterial().get());
    EXPECT_EQ(b.GetComponent<MeshRenderer>()->sortingOrder(), 4);
    // The template has a MeshRenderer too but is not counted, as only the two instances belong to
    // the scene.
    EXPECT_EQ(t.scene().Service<RenderWorld>().rendererCount(), 2);

    // An object's own mesh is a private copy; the others keep the shared one.
    const std::shared_ptr<Mesh>& own = fb->mesh();
    EXPECT_NE(own.get(), fa->sharedMesh().get());
    EXPECT_EQ(fb->mesh().get(), own.get());
    EXPECT_EQ(own->vertices(), fa->sharedMesh()->vertices());
    // One vertex replaces three, so if the two filters still shared a mesh, fa would report a size
    // of 1.
    Vec3 moved[] = {{5, 5, 0}};
    own->SetVertices(moved);
    EXPECT_EQ(fa->sharedMesh()->vertices().size(), 3u);
    // A clone of an object with its own mesh shares that mesh at first. Its own mesh() call must
    // copy again and not treat the inherited mesh as private, or editing c would change b.
    GameObject& c = t.scene().Instantiate(b);
    EXPECT_EQ(c.GetComponent<MeshFilter>()->sharedMesh().get(), own.get());
    EXPECT_NE(c.GetComponent<MeshFilter>()->mesh().get(), own.get());
}

}  // namespace
}  // namespace pb
