/*
 * Tests Animator inside a running headless engine. Prefabs are written as JSON, loaded and
 * instantiated in a scene; the tests then set parameters, step whole game frames and look at the
 * state, the frame index and the sprite that reached the SpriteRenderer or Image on the same
 * object. Because a step has a fixed length, the frame on which a picture changes can be worked
 * out exactly. The last test covers definitions the loader must refuse.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// Frames hurt0..hurt3 and hand0..hand1 as small PNGs; 60 frames a second.
class AnimatorTest : public ::testing::Test {
  protected:
    // The pictures are written before any prefab names them, since a frame that cannot be found is
    // a content error. The engine then gets the temporary directory as its assets directory.
    AnimatorTest() {
        auto dir = assets.path() / "Resources/Textures";
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 4; ++i)
            SavePng(RgbaImage(4, 4, {static_cast<std::uint8_t>(i * 60), 0, 0, 255}),
                    (dir / ("hurt" + std::to_string(i) + ".png")).string());
        for (int i = 0; i < 2; ++i)
            SavePng(RgbaImage(4, 4, {0, static_cast<std::uint8_t>(i * 100), 0, 255}),
                    (dir / ("hand" + std::to_string(i) + ".png")).string());
        EngineOptions o = test::HeadlessOptions(data);
        o.assetsDir = assets.str();
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
        scene = std::make_unique<Scene>(*engine);
    }
    // The scene was built on the engine, so it has to go first.
    ~AnimatorTest() override { scene.reset(); }

    GameObject& Load(const std::string& json) {
        auto prefab = PrefabLoader(*engine, engine->registry()).LoadPrefab(json, "anim.json");
        return scene->Instantiate(*prefab);
    }
    // The tests compare these pointers with the one on the renderer, so they rely on LoadSprite
    // giving the same Sprite object for the same name.
    std::shared_ptr<Sprite> Frame(const std::string& name) {
        return engine->renderAssets().LoadSprite("Textures/" + name);
    }
    // One step is 1/60 s of game time, so an animation with a given fps changes its picture every
    // 60 / fps steps.
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->RunFrame(*scene, nullptr);
    }

    // The directories are declared first, so they exist before the engine is created and are
    // removed after it is gone.
    test::TempDir data, assets;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Scene> scene;
};

// Idle is the state it starts in and has no frames. Hurt plays once because `loop` is false: 4
// frames at 10 fps last 0.4 s, or 24 steps. The two transitions make IsHurt act as a switch
// between them.
const char* kHurt = R"({ "name": "Hurt", "components": [
    { "type": "SpriteRenderer" },
    { "type": "Animator", "parameters": ["IsHurt"],
      "states": [ { "name": "Idle" },
                  { "name": "Hurt", "frames": ["Textures/hurt0", "Textures/hurt1", "Textures/hurt2",
                                               "Textures/hurt3"], "fps": 10, "loop": false } ],
      "transitions": [ { "from": "Idle", "to": "Hurt", "when": { "IsHurt": true } },
                       { "from": "Hurt", "to": "Idle", "when": { "IsHurt": false } } ] } ] })";

TEST_F(AnimatorTest, PlaysToTheLastFrameAndReportsIt) {
    GameObject& hurt = Load(kHurt);
    auto* anim = hurt.GetComponent<Animator>();
    auto* renderer = hurt.GetComponent<SpriteRenderer>();
    Run(3);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(renderer->sprite(), nullptr) << "a state without frames shows nothing new";

    ASSERT_TRUE(anim->SetBool("IsHurt", true));
    Run();
    EXPECT_EQ(anim->currentStateName(), "Hurt");
    EXPECT_EQ(renderer->sprite(), Frame("hurt0"));
    // 10 frames a second at 60 game frames a second: a new picture every 6 frames.
    int shown = 1, lastFrameAt = -1;
    for (int f = 1; f <= 40; ++f) {
        Run();
        if (anim->currentFrame() == 3 && lastFrameAt < 0) lastFrameAt = f;
        if (renderer->sprite() == Frame("hurt" + std::to_string(shown))) ++shown;
    }
    EXPECT_EQ(shown, 4) << "every frame was shown in order";
    // Entering Hurt showed picture 0 at f = 0. Six steps per picture then give picture 1 at f = 6,
    // picture 2 at 12 and picture 3 at 18.
    EXPECT_EQ(lastFrameAt, 18);
    EXPECT_TRUE(anim->finished());
    EXPECT_EQ(anim->currentSprite(), Frame("hurt3"));
    EXPECT_EQ(renderer->sprite(), Frame("hurt3")) << "it stays on the last frame";

    anim->SetBool("IsHurt", false);
    Run();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->finished());
}

TEST_F(AnimatorTest, LoopsAndStandsStillWithGameTime) {
    // No `loop` is given, so this also shows that looping is the default. At 20 fps a picture
    // lasts 3 steps: index 0, then 1 after 3 steps, and after 6 the index wraps to 0.
    GameObject& hand = Load(R"({ "name": "Hand", "components": [ { "type": "SpriteRenderer" },
        { "type": "Animator", "states": [ { "name": "Wave", "frames": ["Textures/hand0", "Textures/hand1"],
          "fps": 20 } ] } ] })");
    auto* anim = hand.GetComponent<Animator>();
    Run();
    EXPECT_EQ(anim->currentFrame(), 0);
    Run(3);
    EXPECT_EQ(anim->currentFrame(), 1);
    Run(3);
    EXPECT_EQ(anim->currentFrame(), 0) << "wrapped";
    EXPECT_FALSE(anim->finished());
    engine->time().SetTimeScale(0);
    Run(20);
    EXPECT_EQ(anim->currentFrame(), 0) << "scaled time stands still";
    engine->time().SetTimeScale(1);
    // Three steps reach the next picture, as before the pause, so the 20 steps at scale 0 added
    // nothing to the elapsed time.
    Run(3);
    EXPECT_EQ(anim->currentFrame(), 1);
}

TEST_F(AnimatorTest, TransitionsNeedEveryConditionAndAnyStateReachesAll) {
    // `defaultState` is needed here because Idle is not first in the list; the other definitions
    // in these tests start in their first state without it.
    GameObject& hand = Load(R"({ "name": "Hand", "components": [ { "type": "SpriteRenderer" },
        { "type": "Animator", "parameters": ["IsHold", "IsRelease"], "defaultState": "Idle",
          "states": [ { "name": "Hold", "frames": ["Textures/hand0"] },
                      { "name": "Idle" },
                      { "name": "Release", "frames": ["Textures/hand1"] } ],
          "transitions": [
            { "from": "Any", "to": "Hold", "when": { "IsHold": true, "IsRelease": false } },
            { "from": "Any", "to": "Release", "when": { "IsRelease": true } } ] } ] })");
    auto* anim = hand.GetComponent<Animator>();
    Run();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetBool("IsHold", true);
    anim->SetBool("IsRelease", true);
    Run();
    EXPECT_EQ(anim->currentStateName(), "Release") << "Hold needs IsRelease false";
    // Release has no transition of its own back to Hold, so it is the Any transition that leads
    // there once both its conditions are met.
    anim->SetBool("IsRelease", false);
    Run();
    EXPECT_EQ(anim->currentStateName(), "Hold");
    EXPECT_EQ(hand.GetComponent<SpriteRenderer>()->sprite(), Frame("hand0"));
    Run(5);
    EXPECT_EQ(anim->currentStateName(), "Hold")
        << "an Any transition does not restart its own state";

    LogCapture log(engine->log());
    // IsHurt is not declared in this prefab. Setting it returns false, logs a warning that names
    // it and stores nothing, so reading it still gives false.
    EXPECT_FALSE(anim->SetBool("IsHurt", true));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "IsHurt"));
    EXPECT_FALSE(anim->GetBool("IsHurt"));
    EXPECT_TRUE(anim->GetBool("IsHold"));
}

TEST_F(AnimatorTest, SwitchingOnStartsOverButKeepsParameters) {
    GameObject& hurt = Load(kHurt);
    auto* anim = hurt.GetComponent<Animator>();
    anim->SetBool("IsHurt", true);
    // 30 steps are 0.5 s, more than the 0.4 s that Hurt lasts, so it stands on its last frame when
    // the object is switched off.
    Run(30);
    EXPECT_TRUE(anim->finished());
    hurt.SetActive(false);
    Run(5);
    EXPECT_EQ(anim->currentFrame(), 3) << "not advanced while off";
    hurt.SetActive(true);
    // IsHurt is still set, so a single step is enough to be in Hurt again, now at picture 0.
    Run();
    EXPECT_EQ(anim->currentStateName(), "Hurt");
    EXPECT_EQ(anim->currentFrame(), 0) << "from the start again";
    EXPECT_TRUE(anim->GetBool("IsHurt"));
}

TEST_F(AnimatorTest, DrivesAUiImageAndCopiesRunOnTheirOwn) {
    GameObject& canvas = scene->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto prefab = PrefabLoader(*engine, engine->registry())
                      .LoadPrefab(R"({ "name": "Hand", "components": [ { "type": "RectTransform" },
        { "type": "Image" },
        { "type": "Animator", "parameters": ["Go"],
          "states": [ { "name": "Idle" }, { "name": "Wave", "frames": ["Textures/hand0", "Textures/hand1"], "fps": 30 } ],
          "transitions": [ { "from": "Idle", "to": "Wave", "when": { "Go": true } } ] } ] })",
                                  "hand.json");
    GameObject& a = scene->Instantiate(*prefab, &canvas.transform());
    GameObject& b = scene->Instantiate(*prefab, &canvas.transform());
    a.GetComponent<Animator>()->SetBool("Go", true);
    // At 30 fps a picture lasts 2 steps. The first step enters Wave at hand0, and the third is
    // 2/60 s later, which gives hand1.
    Run(3);
    EXPECT_EQ(a.GetComponent<Image>()->sprite(), Frame("hand1"));
    EXPECT_EQ(b.GetComponent<Image>()->sprite(), nullptr);
    EXPECT_EQ(b.GetComponent<Animator>()->currentStateName(), "Idle");
    EXPECT_FALSE(prefab->GetComponent<Animator>()->GetBool("Go")) << "the template is untouched";
}

TEST_F(AnimatorTest, BadDefinitionsAreContentErrors) {
    // `body` is placed directly after the type entry and its comma, so it must start with a key
    // and must not end with a comma.
    auto animator = [](const std::string& body) {
        return R"({ "name": "A", "components": [ { "type": "Animator", )" + body + " } ] }";
    };
    // Each entry breaks one rule: at least one state, unique state and parameter names, "Any" kept
    // as a reserved name, fps above zero, frames that exist, no unknown keys, and a default state,
    // transition target and condition that refer to something declared. `when` must be an object
    // with true or false values, so 1 and a list are refused.
    const std::string bad[] = {
        animator(R"("states": [])"),
        animator(R"("parameters": ["X"])"),
        animator(R"("states": [ { "name": "A" }, { "name": "A" } ])"),
        animator(R"("states": [ { "name": "Any" } ])"),
        animator(R"("states": [ { "name": "A", "fps": 0 } ])"),
        animator(R"("states": [ { "name": "A", "frames": ["Textures/none"] } ])"),
        animator(R"("states": [ { "name": "A", "speed": 2 } ])"),
        animator(R"("parameters": ["X", "X"], "states": [ { "name": "A" } ])"),
        animator(R"("states": [ { "name": "A" } ], "defaultState": "B")"),
        animator(R"("states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B" } ])"),
        animator(
            R"("states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "when": { "X": true } } ])"),
        animator(
            R"("parameters": ["X"], "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "when": { "X": 1 } } ])"),
        animator(
            R"("parameters": ["X"], "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "when": ["X"] } ])"),
    };
    PrefabLoader loader(*engine, engine->registry());
    for (const std::string& text : bad)
        EXPECT_THROW(loader.LoadPrefab(text, "a.json"), ContentError) << text;
}

}  // namespace
}  // namespace pb
