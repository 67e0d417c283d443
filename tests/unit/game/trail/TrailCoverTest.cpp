/*
 * Loads small prefabs from JSON text and checks how a trail's material fades while another object,
 * its cover, is active. Activating the cover moves a visibility value from 1 towards 0 over the
 * fade time, and the material's own alpha is multiplied by it. The cases cover a full fade both
 * ways, no cover at all, a cover found elsewhere in the scene, and settings the loader must
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "game/trail/TrailComponents.h"
#include "game/trail/TrailCover.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// A trail whose material starts at alpha 0.8 and a shade that stands for the menus' cover.
constexpr const char* kScene = R"({"name":"Root","children":[
    {"name":"Shade","active":false},
    {"name":"Trail","components":[
        {"type":"MeshFilter"},
        {"type":"MeshRenderer","material":"trailMat"},
        {"type":"TrailCover","cover":"Shade","fadeSeconds":0.25}]}]})";

// Builds a fresh scene for each test, but the material behind it is shared, so its alpha is set up
// and put back around each one. Members are destroyed in reverse order, so the engine, declared
// first, outlives the scene built on it.
class TrailCoverTest : public ::testing::Test {
  protected:
    TrailCoverTest() {
        // Component types have to be registered before the loader runs, since it looks up each
        // "type" of the JSON in this registry.
        RegisterRenderComponents(registry);
        RegisterTrailComponents(registry);
        PrefabLoader loader(*eng, registry);
        root = &scene.Adopt(loader.LoadPrefab(kScene, "cover.json"));
        shade = &root->transform().Find("Shade")->gameObject();
        GameObject& trail = root->transform().Find("Trail")->gameObject();
        cover = trail.GetComponent<TrailCover>();
        material = trail.GetComponent<MeshRenderer>()->sharedMaterial();
        Color c = material->color();
        // An alpha other than 1 shows that the fade scales the material's own value: at visibility
        // 0.5 the result is 0.4, not 0.5.
        c.a = 0.8f;
        material->SetColor(c);
    }
    ~TrailCoverTest() override {
        Color c = material->color();
        c.a = 1;
        material->SetColor(c);  // the material is shared by every test of the process
    }
    // Runs whole engine frames; at 60 a second, 15 of them make up the 0.25 second fade.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(scene, nullptr);
    }

    test::HeadlessEngine eng;  // 60 frames a second
    ComponentRegistry registry;
    Scene scene{*eng};
    GameObject* root = nullptr;
    GameObject* shade = nullptr;
    TrailCover* cover = nullptr;
    std::shared_ptr<Material> material;
};

TEST_F(TrailCoverTest, FadesOutUnderTheCoverAndBackWhenItIsGone) {
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(material);
    Frames(5);
    EXPECT_FLOAT_EQ(material->color().a, 0.8f);  // uncovered: the material's own alpha

    shade->SetActive(true);
    // Seven of 15 steps leave visibility near 0.53; the bounds are wide enough for a frame more or
    // less.
    Frames(7);  // about half of the 15 frames of a fade
    EXPECT_GT(cover->visibility(), 0.3f);
    EXPECT_LT(cover->visibility(), 0.7f);
    EXPECT_NEAR(material->color().a, 0.8f * cover->visibility(), 1e-5f);
    // That makes 17 frames, past the end of the fade, so visibility must stop at exactly 0 and not
    // go below.
    Frames(10);
    EXPECT_EQ(cover->visibility(), 0.0f);
    EXPECT_EQ(material->color().a, 0.0f);

    // Game time stopped (a full-screen ad): the fade runs on real time all the same.
    shade->SetActive(false);
    eng->time().SetTimeScale(0);
    Frames(16);
    EXPECT_EQ(cover->visibility(), 1.0f);
    EXPECT_FLOAT_EQ(material->color().a, 0.8f);
}

// Thirty frames are twice the fade time, so any reaction to the active shade would have finished
// by then.
TEST_F(TrailCoverTest, ATrailWithoutACoverKeepsItsMaterial) {
    cover->SetCover({});
    shade->SetActive(true);
    Frames(30);
    EXPECT_EQ(cover->visibility(), 1.0f);
    EXPECT_FLOAT_EQ(material->color().a, 0.8f);
}

// The path "Root/Shade" leads out of the prefab being loaded, so loading must succeed although
// nothing in that file has the name.
TEST_F(TrailCoverTest, ACoverOutsideTheTrailsFileIsFoundInTheSceneAtTheFirstFrame) {
    PrefabLoader loader(*eng, registry);
    GameObject& alone = scene.Adopt(loader.LoadPrefab(
        R"({"name":"Alone","components":[{"type":"MeshFilter"},
            {"type":"MeshRenderer","material":"trailMat"},
            {"type":"TrailCover","cover":"Root/Shade","fadeSeconds":0}]})",
        "alone.json"));
    auto* other = alone.GetComponent<TrailCover>();
    ASSERT_NE(other, nullptr);
    shade->SetActive(true);
    // A fade time of 0 means at once, so a single frame both finds the cover and takes visibility
    // all the way down.
    Frames(1);
    EXPECT_EQ(other->visibility(), 0.0f);
}

TEST(TrailCoverLoader, RejectsAnEmptyCoverAndANegativeFade) {
    test::HeadlessEngine eng;
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    RegisterTrailComponents(registry);
    PrefabLoader loader(*eng, registry);
    struct Case {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"({"type":"TrailCover","cover":""})",
         "t.json: /children/0/components/0/cover: must name an object"},
        {R"({"type":"TrailCover","cover":"Shade","fadeSeconds":-1})",
         "t.json: /children/0/components/0/fadeSeconds: must be 0 (at once) or more"},
    };
    for (const Case& c : cases) {
        // The component is the first one of the first child, which gives the
        // /children/0/components/0 in the expected messages. Shade is present, so the negative
        // fade is the one thing wrong in the second case.
        std::string json = std::string(R"({"name":"R","children":[{"name":"T","components":[)") +
                           c.component + R"(]},{"name":"Shade"}]})";
        try {
            loader.LoadPrefab(json, "t.json");
            // Reached when loading does not throw. The failure is non-fatal, so the remaining case
            // still runs.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

}  // namespace
}  // namespace pb
