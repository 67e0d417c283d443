/*
 * Steps the HUD's text states in frames of 0.1 s and compares scale, colour and visibility with
 * the expected moment of each animation. ShowText pops its text up in three steps and fades it
 * out, while TapToStart pulses until the menu moves on. Leaving either state puts the scale it
 * found back. They differ in what else ends: leaving ShowText stops its scale sequence but lets
 * the fade run on, whereas leaving TapToStart clears the tweens of other objects as well.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Text.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

void ExpectScale(const Transform& t, Vec3 expected, const char* when) {
    Vec3 s = t.localScale();
    EXPECT_NEAR(s.x, expected.x, 1e-4) << when;
    EXPECT_NEAR(s.y, expected.y, 1e-4) << when;
    EXPECT_FLOAT_EQ(s.z, expected.z) << when;
}

TEST(MenuStateShowText, PopsUpInThreeScaleStepsLeavingZAlone) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    Transform& t = menu.TxtGameState().transform();
    // Three different components, set before the state is entered: the steps multiply the scale
    // found there, so swapped axes or a scaled z would show. At the end x is 1.5 * 2.2 = 3.3 and z
    // is still 0.7.
    const Vec3 s{1.5f, 1.25f, 0.7f};
    t.SetLocalScale(s);
    menu.ChangeState(MenuStates::ShowText, std::string("Hole in one!"));
    EXPECT_TRUE(menu.TxtGameState().gameObject().activeSelf());
    EXPECT_TRUE(menu.PanelInGame().activeSelf());
    EXPECT_FALSE(menu.BtnClose().activeSelf());
    EXPECT_FALSE(menu.BackGroundFaded().activeSelf());
    EXPECT_EQ(menu.TxtGameState().text(), "Hole in one!");
    f.Frames(3);
    ExpectScale(t, {s.x * 1.2f, s.y * 1.2f, s.z}, "0.3 s");
    f.Frames(3);
    ExpectScale(t, {s.x * 0.9f, s.y * 0.9f, s.z}, "0.6 s");
    // The last step takes 0.4 s, so four frames are needed where the others took three.
    f.Frames(4);
    ExpectScale(t, {s.x * 2.2f, s.y * 2.2f, s.z}, "1.0 s");
    f.Frames(3);
    ExpectScale(t, {s.x * 2.2f, s.y * 2.2f, s.z}, "the sequence plays once");
}

TEST(MenuStateShowText, FadesOutFromAlmostOneSecond) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    Text& text = menu.TxtGameState();
    // A tinted colour, so that a fade touching more than alpha would be noticed.
    text.SetColor({1, 0.8f, 0.2f, 1});
    menu.ChangeState(MenuStates::ShowText, std::string("Chip in!"));
    // The text is still opaque at 0.9 s. The fade starts before 1.0 s and has ended by 1.2 s,
    // which is why the single frame after this lands inside it.
    f.Frames(9);
    EXPECT_FLOAT_EQ(text.color().a, 1) << "0.9 s";
    f.Frames(1);
    EXPECT_GT(text.color().a, 0) << "1.0 s: fading";
    EXPECT_LT(text.color().a, 1) << "1.0 s: fading";
    f.Frames(2);
    EXPECT_EQ(text.color(), Color(1, 0.8f, 0.2f, 0)) << "1.2 s: gone, colour kept";
}

TEST(MenuStateShowText, StopRestoresTheTextButTheFadeStillRunsAndTheNextVisitShows) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    Text& text = menu.TxtGameState();
    Transform& t = text.transform();
    menu.ChangeState(MenuStates::ShowText, std::string("Out of bounds"));
    f.Frames(4);  // between the first two steps
    menu.ChangeState(MenuStates::TapToStart);
    EXPECT_FALSE(text.gameObject().activeSelf());
    EXPECT_FALSE(menu.PanelInGame().activeSelf());
    ExpectScale(t, {1, 1, 1}, "restored at stop");
    EXPECT_FLOAT_EQ(text.color().a, 1);
    // Ten more frames reach 1.4 s, beyond the end of both the scale steps and the fade. A sequence
    // left playing would have changed the scale by then.
    f.Frames(10);
    ExpectScale(t, {1, 1, 1}, "the sequence was killed, not left playing");
    EXPECT_FLOAT_EQ(text.color().a, 0) << "the fade of the left visit ran on the hidden text";

    // The next visit is visible again, and its stop puts back the colour it found.
    menu.ChangeState(MenuStates::ShowText, std::string("Time is up"));
    EXPECT_FLOAT_EQ(text.color().a, 1);
    f.Frames(2);
    menu.ChangeState(MenuStates::TapToStart);
    // The leftover fade had brought alpha to 0 before this visit. The visit raised it to 1 to be
    // seen, and its stop puts back the 0 it found.
    EXPECT_FLOAT_EQ(text.color().a, 0);
}

TEST(MenuStateShowText, ScaleOfAVecLeavesZ) {
    EXPECT_EQ(MenuStateShowText::VecScale({2, 3, 4}, 0.5f), Vec3(1, 1.5f, 4));
}

TEST(MenuStateTapToStart, TextPulsesUntilStopWhichClearsEveryTween) {
    MenuFixture f(0.1f);
    // One duration covers the way up and down: from a scale of 2 the top is 2 * 1.5 = 3 at 0.5 s,
    // and the text is back at 2 after 1.0 s.
    f.tapSettings.animDuration = 1.0f;
    f.tapSettings.coeffScaler = 1.5f;
    MenuHandler& menu = f.Build();
    Transform& t = f.tapScene.TxtTapToStart().transform();
    t.SetLocalScale({2, 2, 0.5f});
    // A tween of another part of the game, which the stop clears as well.
    GameObject& other = f.scene->CreateObject("Other");
    TweenManager& tweens = f.scene->Service<TweenManager>();
    // The move lasts 5 s and the state is left after 17 frames, at 1.7 s. It cannot have finished
    // by itself, so being inactive then means it was cleared.
    Tween move = tweens.Play(TweenStep::Move(other.transform(), {10, 0, 0}, 5));

    menu.ChangeState(MenuStates::TapToStart);
    EXPECT_TRUE(f.tapScene.PanelTapToStart().activeSelf());
    f.Frames(5);
    ExpectScale(t, {3, 3, 0.5f}, "top of the pulse");
    f.Frames(5);
    ExpectScale(t, {2, 2, 0.5f}, "back down");
    f.Frames(5);
    ExpectScale(t, {3, 3, 0.5f}, "it loops");
    // Stops between the top at 1.5 s and the bottom at 2.0 s, so the scale of 2 checked below
    // comes from the stop and not from the pulse.
    f.Frames(2);

    menu.ChangeState(MenuStates::ShowText, std::string("go"));
    EXPECT_FALSE(move.IsActive());
    ExpectScale(t, {2, 2, 0.5f}, "scale put back");
    EXPECT_FALSE(f.tapScene.PanelTapToStart().activeSelf());
    // Only the new state's own sequence plays now.
    EXPECT_EQ(tweens.size(), 1);
}

}  // namespace
}  // namespace pb
