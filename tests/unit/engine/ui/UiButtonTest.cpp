/*
 * Drives simulated presses, moves and releases through whole engine frames and checks which of
 * them end as button clicks and which reach the game. The fixture puts one button on a test
 * canvas, counts the runs of its handler in clicks, and passes a frame hook that records what the
 * game's pointer queries report. A test sets the input first, then runs Frame(), and only then
 * reads the counters. Two tests leave the fixture: one calls the handler registry directly to see
 * whose handler wins, the other taps buttons from a scripted input file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiHandlerRegistry.h"

namespace pb {
namespace {

// Records what the game's view of the pointer showed in each frame's tick.
struct GamePointer : FrameHooks {
    explicit GamePointer(Input& in) : input(in) {}
    void Tick() override {
        // The queries answer for the current frame, so adding the bools counts the frames that saw
        // an edge. held is overwritten and shows the latest tick alone.
        downs += input.gamePointerDown();
        ups += input.gamePointerUp();
        held = input.gamePointerHeld();
    }
    Input& input;
    int downs = 0, ups = 0;
    bool held = false;
};

class UiButtonTest : public ::testing::Test {
  protected:
    // game takes its Input from t, so t must stay declared above game: members are built in
    // declaration order.
    UiButtonTest() : game(t.eng->input()) {
        t.eng->log().SetStderr(false);
        auto& rt = t.Box("Close", {0, 0}, {200, 100});
        rt.gameObject().AddComponent<Image>();
        button = &rt.gameObject().AddComponent<Button>();
        button->SetOnClick({"Test.Close"});
        t.scene->Service<UiHandlerRegistry>().Register("Test.Close", [this] { ++clicks; });
    }
    Input& input() { return t.eng->input(); }
    void Frame() { t.eng->RunFrame(*t.scene, &game); }

    // Canvas 1920x1080 at scale 1: the button spans screen x 860..1060, y 490..590.
    const Vec2 inside{960, 540}, alsoInside{1050, 580}, outside{400, 300};
    test::UiTestScene t;
    GamePointer game;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiButtonTest, ClicksOnReleaseInsideAndHidesThePressFromTheGame) {
    input().Press(inside);
    Frame();
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    EXPECT_TRUE(button->isPressed());
    Frame();
    input().Release(alsoInside);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(game.downs, 0);
    EXPECT_EQ(game.ups, 0);

    // The next press elsewhere is the game's again.
    input().Press(outside);
    Frame();
    EXPECT_EQ(game.downs, 1);
    EXPECT_TRUE(game.held);
    // The release lands on the button, but the press settled the ownership: the game gets the up
    // and the button stays quiet.
    input().Release(inside);
    Frame();
    EXPECT_EQ(game.ups, 1);
    EXPECT_EQ(clicks, 1) << "a press that began elsewhere does not click";
}

TEST_F(UiButtonTest, ReleasingOutsideDoesNotClick) {
    input().Press(inside);
    Frame();
    // Leaving with the pointer still held clears the pressed look but not the button's claim, so
    // coming back presses it again.
    input().MoveTo(outside);
    Frame();
    EXPECT_FALSE(button->isPressed()) << "the pressed look follows the pointer";
    input().MoveTo(inside);
    Frame();
    EXPECT_TRUE(button->isPressed());
    input().Release(outside);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game.downs + game.ups, 0) << "the press stays the button's to its end";
}

TEST_F(UiButtonTest, NotInteractableDoesNotClickButStillOwnsThePress) {
    button->SetInteractable(false);
    input().Press(inside);
    Frame();
    EXPECT_FALSE(button->isPressed());
    input().Release(inside);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game.downs, 0);
    EXPECT_FALSE(button->Click());
}

TEST_F(UiButtonTest, TapWithinOneFrameClicksOnce) {
    input().Press(inside);
    // Both edges arrive before a single frame, so the UI must take press and release in one pass;
    // looking at the held state alone would miss the tap.
    input().Release(inside);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(game.downs + game.ups, 0);
}

TEST_F(UiButtonTest, AButtonHiddenDuringThePressDoesNotClick) {
    input().Press(inside);
    Frame();
    button->gameObject().SetActive(false);
    // This frame runs while the button is hidden and makes it drop the press. Being active again
    // by the release does not bring the press back.
    Frame();
    button->gameObject().SetActive(true);
    input().Release(inside);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiButtonTest, ACoveringImageTakesThePressAwayFromTheButton) {
    // Anchors from 0 to 1 with no extra size stretch the cover over the whole canvas, and being
    // added after the button it lies on top.
    auto& cover = t.Add("Fade", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0.5f});
    input().Press(inside);
    Frame();
    input().Release(inside);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(game.downs, 1) << "only buttons claim presses";
}

TEST_F(UiButtonTest, HandlersRunInOrderAndAMissingOneIsLogged) {
    int other = 0;
    // clicks is already 1 if Test.Close ran first, which gives 1 + 10 = 11; the reverse order
    // would give 10.
    t.scene->Service<UiHandlerRegistry>().Register("Test.Other", [&] { other = clicks + 10; });
    button->SetOnClick({"Test.Close", "Test.Missing", "Test.Other"});
    LogCapture log(t.eng->log());
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 11);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.Missing"));
    EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(UiButtonTest, AHandlerMayHideOrDestroyItsButton) {
    // The button dies while its own handler list is being run. Test.Close comes later in that list
    // and must still run, so the run cannot depend on the button staying alive.
    t.scene->Service<UiHandlerRegistry>().Register(
        "Test.Destroy", [this] { t.scene->DestroyImmediate(button->gameObject()); });
    button->SetOnClick({"Test.Destroy", "Test.Close"});
    input().Press(inside);
    input().Release(inside);
    Frame();
    EXPECT_EQ(clicks, 1);
    // button dangles from here on, hence the lookup by path.
    EXPECT_EQ(t.scene->Find("Canvas/Close"), nullptr);
    Frame();
}

// Each copy of an item template reaches the handler registered by its own copy.
TEST(UiHandlerRegistry, ButtonsPreferTheHandlerOfTheirNearestOwner) {
    test::UiTestScene t;
    auto& registry = t.scene->Service<UiHandlerRegistry>();
    auto& a = t.Box("ItemA", {0, 0}, {10, 10});
    auto& aButton = t.Box("Btn", {0, 0}, {10, 10}, &a.gameObject());
    auto& b = t.Box("ItemB", {0, 0}, {10, 10});
    std::vector<std::string> calls;
    registry.Register("Item.Click", [&] { calls.push_back("global"); });
    int idA = registry.Register(
        "Item.Click", [&] { calls.push_back("A"); }, &a.gameObject());
    registry.Register(
        "Item.Click", [&] { calls.push_back("B"); }, &b.gameObject());

    // The button has no handler of its own, so the search climbs to its parent ItemA and records
    // "A". ItemB finds its own and records "B".
    EXPECT_TRUE(registry.Invoke("Item.Click", &aButton.gameObject()));
    EXPECT_TRUE(registry.Invoke("Item.Click", &b.gameObject()));
    // Elsewhere: the latest registration that still has a live owner (or none).
    GameObject& elsewhere = t.scene->CreateObject("Elsewhere");
    EXPECT_TRUE(registry.Invoke("Item.Click", &elsewhere));
    // With its handler gone ItemA no longer answers for its button, which falls back to the latest
    // live registration, "B".
    registry.Unregister(idA);
    EXPECT_TRUE(registry.Invoke("Item.Click", &aButton.gameObject()));
    // Destroying ItemB retires its handler without an Unregister call and leaves the ownerless
    // "global".
    t.scene->DestroyImmediate(b.gameObject());
    EXPECT_TRUE(registry.Invoke("Item.Click", &elsewhere));
    EXPECT_FALSE(registry.Invoke("Item.None", &elsewhere));
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "B", "B", "global"}));
}

// The scripted "button HANDLER [PATH]" lines of --input reach the handler of the button.
TEST(UiScriptedButton, InputFileTapsTheBoundButton) {
    test::TempDir dir;
    std::string script = (dir.path() / "input.txt").string();
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the engine is built with its path. The leading number is the frame that taps: line "2" acts
    // in the second RunFrame.
    std::ofstream(script) << "2 button Test.Pick\n"
                             "3 button Test.Pick Canvas/Second\n"
                             "4 button Test.Pick Canvas/Nowhere\n"
                             "5 button Test.Locked\n";
    test::TempDir data;
    EngineOptions o = test::HeadlessOptions(data, 1920, 1080);
    o.inputFile = script;
    test::HeadlessEngine eng(o);
    eng->log().SetStderr(false);
    Scene scene(*eng);
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    std::vector<std::string> picked;
    for (const char* name : {"First", "Second"}) {
        GameObject& o2 = scene.CreateObject(name, &canvas.transform());
        o2.AddComponent<RectTransform>();
        o2.AddComponent<Button>().SetOnClick({"Test.Pick"});
        // Both buttons share one handler name, so the name pushed tells which of them was tapped.
        scene.Service<UiHandlerRegistry>().Register(
            "Test.Pick", [&picked, name] { picked.push_back(name); }, &o2);
    }
    GameObject& locked = scene.CreateObject("Locked", &canvas.transform());
    locked.AddComponent<RectTransform>();
    auto& lockedButton = locked.AddComponent<Button>();
    lockedButton.SetOnClick({"Test.Locked"});
    lockedButton.SetInteractable(false);

    LogCapture log(eng->log());
    eng->RunFrame(scene, nullptr);
    EXPECT_TRUE(picked.empty());
    eng->RunFrame(scene, nullptr);
    EXPECT_EQ(picked, (std::vector<std::string>{"Second"})) << "without a path: the top-most";
    eng->RunFrame(scene, nullptr);
    EXPECT_EQ(picked, (std::vector<std::string>{"Second", "Second"}));
    int errors = log.Count(LogLevel::Error);
    eng->RunFrame(scene, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), errors + 1) << "no button at that path";
    eng->RunFrame(scene, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), errors + 2) << "a button that is not interactable";
    EXPECT_EQ(lockedButton.clickCount(), 0);
    // The taps were the UI's: the pointer never went down.
    EXPECT_FALSE(eng->input().pointerDown());
}

}  // namespace
}  // namespace pb
