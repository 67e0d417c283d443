// The helpers that work on engine objects: camera edges, sprite sizes, colour fades and
// loading assets by their asset path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/Text.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Tools.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// Compares channel by channel with a tolerance, for colours in the middle of a fade where rounding
// shows. End colours are compared exactly in the tests instead.
void ExpectColor(Color actual, Color expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

// Each frame lasts 0.1 s whatever the real clock says, so the progress of a fade can be worked out
// in advance.
EngineOptions FrameOptions() {
    EngineOptions o;
    o.fixedFrameSeconds = 0.1f;
    o.noRender = true;
    return o;
}

// Routines started on host move on when Frames runs the scene. The engine is declared first
// because the scene is built on it, and the host belongs to an object in that scene.
class ToolsEngine : public ::testing::Test {
  protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(scene, nullptr);
    }
    test::HeadlessEngine eng{FrameOptions()};
    Scene scene{*eng};
    RoutineHost& host = scene.CreateObject("Async").AddComponent<RoutineHost>();
};

TEST_F(ToolsEngine, CameraEdgesAreTheBottomCornersOfTheView) {
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({10, 2, -10});
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    ASSERT_EQ(Camera::main(scene), &camera);
    // The orthographic size is half the view's height, so with the camera at y 2 the bottom edge
    // is at 2 - 5 = -3. The half width follows from the aspect ratio, which the test reads instead
    // of assuming.
    float halfWidth = 5 * camera.aspect();
    Vec2 left = Tools::CameraEdgeLeft(camera);
    Vec2 right = Tools::CameraEdgeRight(camera);
    EXPECT_NEAR(left.x, 10 - halfWidth, 1e-4f);
    EXPECT_NEAR(left.y, -3, 1e-4f);
    EXPECT_NEAR(right.x, 10 + halfWidth, 1e-4f);
    EXPECT_NEAR(right.y, -3, 1e-4f);
}

TEST_F(ToolsEngine, SpriteWorldSizeIsItsOwnSizeTimesTheLocalScale) {
    GameObject& parent = scene.CreateObject("Parent");
    // The parent's scale of 10 must not enter the result, as only the object's own local scale
    // counts.
    parent.transform().SetLocalScale({10, 10, 1});
    GameObject& o = scene.CreateObject("Sprite", &parent.transform());
    o.transform().SetLocalScale({3, 0.5f, 1});
    SpriteRenderer& renderer = o.AddComponent<SpriteRenderer>();
    // A renderer without a sprite has size zero.
    EXPECT_EQ(Tools::GetWorldSize(renderer), Vec2(0, 0));
    auto texture = std::make_shared<Texture>(RgbaImage(200, 100));
    renderer.SetSprite(Sprite::FromTexture(texture));
    renderer.SetSize({7, 7});  // the drawn size is not the sprite's own
    Vec2 size = Tools::GetWorldSize(renderer);
    // The 200 by 100 pixel sprite measures 2 by 1 units, so the local scale of (3, 0.5) gives 2 *
    // 3 = 6 and 1 * 0.5 = 0.5.
    EXPECT_NEAR(size.x, 6.0f, 1e-5f);
    EXPECT_NEAR(size.y, 0.5f, 1e-5f);
}

TEST_F(ToolsEngine, ColourSettersKeepTheOtherChannels) {
    auto material = std::make_shared<Material>("m", Color(0.1f, 0.2f, 0.3f, 0.4f));
    ExtensionMethods::SetColorAlpha(*material, 0.9f);
    EXPECT_EQ(material->color(), Color(0.1f, 0.2f, 0.3f, 0.9f));
    // The alpha of 0 in the new colour is ignored and the 0.9 set before stays.
    ExtensionMethods::SetColorWithoutAlpha(*material, {1, 0.5f, 0, 0});
    EXPECT_EQ(material->color(), Color(1, 0.5f, 0, 0.9f));
    SpriteRenderer& sprite = scene.CreateObject("S").AddComponent<SpriteRenderer>();
    sprite.SetColor({0.5f, 0.5f, 0.5f, 1});
    ExtensionMethods::SetColorAlpha(sprite, 0.25f);
    ExtensionMethods::SetColorWithoutAlpha(sprite, {0, 1, 0, 1});
    EXPECT_EQ(sprite.color(), Color(0, 1, 0, 0.25f));
}

TEST_F(ToolsEngine, FindEdgeMeshsLooksAtTheHoldersTransforms) {
    std::vector<MeshFilter*> holders;
    for (Vec3 p : {Vec3{0, 1, 0}, Vec3{-1, 0, 0}, Vec3{-1, 2, 0}, Vec3{4, 0, 0}}) {
        GameObject& o = scene.CreateObject("Field");
        o.transform().SetPosition(p);
        holders.push_back(&o.AddComponent<MeshFilter>());
    }
    // Two holders share the smallest x, -1, and the higher one at y 2 wins.
    EXPECT_EQ(Tools::FindEdgeMeshs(holders, Sides::LeftTop), &holders[2]->transform());
    // The x decides before the y: the holder at x 4 is chosen although others lie higher.
    EXPECT_EQ(Tools::FindEdgeMeshs(holders, Sides::RightTop), &holders[3]->transform());
    EXPECT_EQ(Tools::FindEdgeMeshs({}, Sides::RightTop), nullptr);
}

TEST_F(ToolsEngine, ChangeColorFadesAMaterialToItsEndColour) {
    auto material = std::make_shared<Material>("coins", Color(1, 1, 1, 1));
    const Color end{1, 0, 0.5f, 0};
    eng->RunFrame(scene, nullptr);  // a frame time of 0.1 s is now current
    // Each step adds 0.1 / 0.5 = 0.2 of the way. One step on starting and two frames make 0.6, and
    // two more frames reach 1.
    ASSERT_TRUE(host.StartRoutine(Tools::ChangeColor(eng->time(), material, end, 0.5f)));
    // The first step runs at once with the current frame's time step.
    ExpectColor(material->color(), Color::Lerp({1, 1, 1, 1}, end, 0.2f));
    Frames(2);
    ExpectColor(material->color(), Color::Lerp({1, 1, 1, 1}, end, 0.6f));
    Frames(2);
    EXPECT_EQ(material->color(), end);
    // One more frame lets the routine finish; it must then be gone from the host and leave the end
    // colour alone.
    Frames(1);
    EXPECT_EQ(host.RoutineCount(), 0);
    EXPECT_EQ(material->color(), end);
}

TEST_F(ToolsEngine, ChangeColorWithoutDurationChangesNothing) {
    auto material = std::make_shared<Material>("coins", Color(0.3f, 0.3f, 0.3f, 1));
    eng->RunFrame(scene, nullptr);
    // With a duration of zero or less the routine ends within StartRoutine, and the colour stays
    // as it was instead of jumping to the end colour.
    for (float duration : {0.0f, -1.0f}) {
        host.StartRoutine(Tools::ChangeColor(eng->time(), material, Color::Clear(), duration));
        EXPECT_EQ(host.RoutineCount(), 0);
        EXPECT_EQ(material->color(), Color(0.3f, 0.3f, 0.3f, 1));
    }
}

TEST_F(ToolsEngine, ChangeColorOfATextMeshEndsWhenTheTextIsGone) {
    GameObject& label = scene.CreateObject("Label");
    TextMesh& text = label.AddComponent<TextMesh>();
    text.SetColor({0, 0, 1, 1});
    eng->RunFrame(scene, nullptr);
    host.StartRoutine(Tools::ChangeColor(eng->time(), text, {0, 0, 1, 0}, 1.0f));
    // The step on starting and four frames make five tenths of the one-second fade, so alpha is
    // halfway from 1 to 0.
    Frames(4);
    ExpectColor(text.color(), {0, 0, 1, 0.5f});
    // The text reference must not be used after this. The routine is only halfway and has to
    // notice by itself that its target is gone, then end.
    scene.Destroy(label);
    Frames(2);
    EXPECT_EQ(host.RoutineCount(), 0);
}

TEST_F(ToolsEngine, ChangeColorFadesAUiText) {
    Text& text = scene.CreateObject("TxtGameState").AddComponent<Text>();
    text.SetColor({1, 1, 0, 1});
    eng->RunFrame(scene, nullptr);
    host.StartRoutine(Tools::ChangeColor(eng->time(), text, {1, 1, 0, 0}, 0.2f));
    // A step is 0.1 / 0.2 = 0.5 of the fade, so the one taken on starting already gives half the
    // alpha.
    ExpectColor(text.color(), {1, 1, 0, 0.5f});
    // The first frame completes the fade and the second leaves room for the routine to end.
    Frames(2);
    EXPECT_EQ(text.color(), Color(1, 1, 0, 0));
    EXPECT_EQ(host.RoutineCount(), 0);
}

class LoadFromResTest : public ::testing::Test {
  protected:
    // The engine member already exists when this body runs and points at a directory that is still
    // empty. That works because the assets are looked up later, when a test asks for them.
    LoadFromResTest() {
        namespace fs = std::filesystem;
        fs::path res = assets.path() / "Resources";
        fs::create_directories(res / "Textures");
        fs::create_directories(res / "Physics");
        fs::create_directories(res / "Materials");
        SavePng(RgbaImage(4, 2, {255, 0, 0, 255}), (res / "Textures/dot.png").string());
        std::ofstream(res / "Physics/Bouncy.json") << R"({"friction": 0.1, "bounciness": 0.9})";
        std::ofstream(res / "Materials/Grass.json") << R"({"color": "#00ff00"})";
    }
    // Static and given the directory as an argument, because it is called while the fixture is
    // still being built. It relies on assets being declared before eng.
    static EngineOptions Options(const test::TempDir& assets) {
        EngineOptions o;
        o.assetsDir = assets.str();
        o.noRender = true;
        return o;
    }
    // Builds a project-style path. For "Textures/dot.png" the resource name is what stands between
    // "Resources/" and the extension, "Textures/dot".
    static std::string AssetPath(const std::string& name) {
        return "Assets/Parbounce/Resources/" + name;
    }
    test::TempDir assets;
    test::HeadlessEngine eng{Options(assets)};
    LogCapture log{eng->log()};
};

TEST_F(LoadFromResTest, LoadsTheAssetNamedBetweenTheMarkerAndTheExtension) {
    auto texture = Tools::LoadFromRes<Texture>(*eng, AssetPath("Textures/dot.png"));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name(), "Textures/dot");
    EXPECT_EQ(texture->width(), 4);
    // The extension asked for is dropped, so a .mat path finds the material that is stored as
    // Grass.json. Its colour has no alpha digits and comes out opaque.
    auto material = Tools::LoadFromRes<Material>(*eng, AssetPath("Materials/Grass.mat"));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->color(), Color(0, 1, 0, 1));
    auto bouncy =
        Tools::LoadFromRes<PhysicsMaterial2D>(*eng, AssetPath("Physics/Bouncy.physicsMaterial2D"));
    ASSERT_TRUE(bouncy);
    EXPECT_FLOAT_EQ(bouncy->bounciness(), 0.9f);
    auto sprite = Tools::LoadSprite(*eng, AssetPath("Textures/dot.png"));
    ASSERT_TRUE(sprite);
    // The sprite refers to the very texture loaded above, so a second load of the same name does
    // not make another copy.
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(LoadFromResTest, AbsentAssetsGiveNone) {
    EXPECT_FALSE(Tools::LoadFromRes<Texture>(*eng, AssetPath("Textures/none.png")));
    EXPECT_FALSE(Tools::LoadSprite(*eng, AssetPath("Textures/none.png")));
    // The asset exists but is no texture. LoadSprite answers with none and logs nothing, whereas
    // LoadFromRes reports an asset of the wrong kind as an error.
    EXPECT_FALSE(Tools::LoadSprite(*eng, AssetPath("Physics/Bouncy.physicsMaterial2D")));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // A path without the resource marker names nothing, which is worth a line.
    EXPECT_FALSE(Tools::LoadFromRes<Texture>(*eng, "Textures/dot.png"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "LoadFromRes: no resource name in \"Textures/dot.png\""));
}

TEST_F(LoadFromResTest, AnAssetOfAnotherKindIsAnErrorNamingBoth) {
    // The name is found, but as another kind, so the result is empty and the message gives the
    // resource name without its extension, the kind found and the kind wanted.
    EXPECT_FALSE(Tools::LoadFromRes<Texture>(*eng, AssetPath("Physics/Bouncy.physicsMaterial2D")));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "LoadFromRes: \"Physics/Bouncy\" is a physics material, not a texture"));
    // The same holds the other way round, with a texture where a material is asked for.
    EXPECT_FALSE(Tools::LoadFromRes<Material>(*eng, AssetPath("Textures/dot.png")));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "LoadFromRes: \"Textures/dot\" is a texture, not a material"));
}

}  // namespace
}  // namespace pb
