/*
 * Follows a gift from the tap to the payout. Entering Gift shows the box on a dimmed screen;
 * OnGiftOpen then starts a squash tween and a routine that shows the light, plays the coins sound
 * and finally switches the menu to EarnCoins with a drawn amount. The fixture's first argument is
 * the length of a frame in seconds, so at 0.1 three frames make 0.3 s. Settings are changed before
 * Build, and leaving the gift early cancels the payout.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuStateEarnCoins.h"
#include "game/menus/MenuStateGift.h"
#include "game/menus/MenuTestEvent.h"
#include "unit/game/menus/MenuFixture.h"

namespace pb {
namespace {

using test::MenuFixture;

// The tolerance on x and y allows for tween rounding. z is compared as equal because these
// animations must leave it alone.
void ExpectScale(const Transform& t, Vec3 expected, const char* when) {
    Vec3 s = t.localScale();
    EXPECT_NEAR(s.x, expected.x, 1e-3) << when;
    EXPECT_NEAR(s.y, expected.y, 1e-3) << when;
    EXPECT_FLOAT_EQ(s.z, expected.z) << when;
}

// Throws when another state is current, so a wrong state fails the test with a message instead of
// a null dereference. The reference is to the current state, so callers use it at once and do not
// keep it across ChangeState.
MenuStateGift& Gift(MenuHandler& menu) {
    auto* gift = dynamic_cast<MenuStateGift*>(menu.CurrentState());
    if (!gift) throw std::logic_error("the gift is not the current state");
    return *gift;
}

TEST(MenuStateGift, OpensOnTheDimmedScreenWithTheLightHidden) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    // Switched on first, so that finding it hidden below can only be the work of entering the
    // state.
    f.giftScene.CircleGift().SetActive(true);
    menu.ChangeState(MenuStates::Gift);
    EXPECT_TRUE(f.giftScene.PanelGift().activeSelf());
    EXPECT_TRUE(f.giftScene.Gift().activeSelf());
    EXPECT_TRUE(menu.BackGroundFaded().activeSelf());
    EXPECT_FALSE(f.giftScene.CircleGift().activeSelf());
    EXPECT_FALSE(Gift(menu).IsClickOnGift());
}

TEST(MenuStateGift, TheBoxSquashesInFourStepsFromItsScaleAtTheTap) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    Transform& box = f.giftScene.Gift().transform();
    menu.ChangeState(MenuStates::Gift);
    // With a starting scale of 1 the values below are the step factors themselves, for example
    // 0.625 = 1 / 1.6 for x in the first step. Each step lasts 0.3 s, three frames.
    ASSERT_EQ(box.localScale(), (Vec3{1, 1, 1}));
    MenuEvent::OnGiftOpen.Raise();
    EXPECT_TRUE(Gift(menu).IsClickOnGift());
    f.Frames(3);
    ExpectScale(box, {0.625f, 0.8333f, 1}, "0.3 s");
    f.Frames(3);
    ExpectScale(box, {1.6f, 1.5f, 1}, "0.6 s");
    f.Frames(3);
    ExpectScale(box, {0.6667f, 0.5882f, 1}, "0.9 s");
    f.Frames(3);
    ExpectScale(box, {2.2f, 2.4f, 1}, "1.2 s");
}

TEST(MenuStateGift, TheLightBurstsTheCoinsSoundAndTheRewardFollows) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    GameObject& circle = f.giftScene.CircleGift();
    // The light may have any scale in the scene, so its growth is checked as 8 and 6 times this
    // value, with z unchanged.
    Vec3 c = circle.transform().localScale();
    AudioSource& source = *menu.AudioSource();
    menu.ChangeState(MenuStates::Gift);
    MenuEvent::OnGiftOpen.Raise();

    f.Frames(10);
    EXPECT_FALSE(circle.activeSelf()) << "1.0 s";
    // The light and the sound come at 1.2 s, when the box has finished its four steps of 0.3 s.
    // The light then grows for 0.3 s, and the reward takes over between 1.5 s and 1.7 s.
    f.Frames(2);
    EXPECT_TRUE(circle.activeSelf()) << "1.2 s";
    ASSERT_TRUE(source.lastOneShotClip());
    EXPECT_EQ(source.lastOneShotClip()->name(), "Sounds/coins_reward");
    f.Frames(3);
    ExpectScale(circle.transform(), {c.x * 8, c.y * 6, c.z}, "1.5 s: grown");
    EXPECT_EQ(menu.State(), MenuStates::Gift) << "1.5 s";
    f.Frames(2);
    ASSERT_EQ(menu.State(), MenuStates::EarnCoins) << "1.7 s";
    auto& reward = dynamic_cast<MenuStateEarnCoins&>(*menu.CurrentState());
    // The lower bound of the draw is included and the upper one is not: 10 to 19 coins.
    EXPECT_GE(reward.CoinsEarned(), 10);
    EXPECT_LT(reward.CoinsEarned(), 20);
    EXPECT_EQ(f.earnCoinsScene.TxtEarnedCoins().text(), std::to_string(reward.CoinsEarned()));
    // The gift's panel went; the dimming stayed for the reward.
    EXPECT_FALSE(f.giftScene.PanelGift().activeSelf());
    EXPECT_TRUE(menu.BackGroundFaded().activeSelf());
    EXPECT_TRUE(f.earnCoinsScene.PanelCoinsEarned().activeSelf());
}

TEST(MenuStateGift, ASecondTapStartsNothingMore) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    TweenManager& tweens = f.scene->Service<TweenManager>();
    menu.ChangeState(MenuStates::Gift);
    MenuEvent::OnGiftOpen.Raise();
    f.Frames(2);
    MenuEvent::OnGiftOpen.Raise();
    // A second opening would add another tween and another routine, and so could pay twice.
    EXPECT_EQ(tweens.size(), 1);
    EXPECT_EQ(f.async->RoutineCount(), 1);
    // 2 + 16 frames are 1.8 s after the first tap, past the payout. The ten frames further down
    // give a reward from the second tap time to replace this one, which the kept pointer would
    // reveal.
    f.Frames(16);
    ASSERT_EQ(menu.State(), MenuStates::EarnCoins);
    MenuState* reward = menu.CurrentState();
    f.Frames(10);
    EXPECT_EQ(menu.CurrentState(), reward) << "one reward only";
    EXPECT_EQ(f.async->RoutineCount(), 0);
}

TEST(MenuStateGift, EveryGiftPaysWithinTheRange) {
    struct Case {
        // maxCoins itself is never paid: {5, 6} can only give 5, and {0, 3} gives 0, 1 or 2.
        int minCoins, maxCoins;
    } cases[] = {{10, 20}, {5, 6}, {0, 3}};
    for (const Case& c : cases) {
        MenuFixture f(0.25f, 96, 54);  // a tiny screen: many frames, nothing to look at
        f.giftSettings.minCoins = c.minCoins;
        f.giftSettings.maxCoins = c.maxCoins;
        MenuHandler& menu = f.Build();
        std::set<int> paid;
        for (int i = 0; i < 30; ++i) {
            menu.ChangeState(MenuStates::Gift);
            MenuEvent::OnGiftOpen.Raise();
            // 8 frames of 0.25 s are 2 s, enough for the whole opening, which is over by 1.7 s.
            f.Frames(8);
            ASSERT_EQ(menu.State(), MenuStates::EarnCoins);
            paid.insert(dynamic_cast<MenuStateEarnCoins&>(*menu.CurrentState()).CoinsEarned());
        }
        // The set is sorted, so its first and last elements are the smallest and largest payout.
        // It cannot be empty here, since a failed assertion in the loop leaves the test.
        EXPECT_GE(*paid.begin(), c.minCoins);
        EXPECT_LT(*paid.rbegin(), c.maxCoins);
        // The draws vary over the whole range (30 draws of at most 10 values).
        EXPECT_EQ(static_cast<int>(paid.size()), c.maxCoins - c.minCoins) << c.minCoins;
    }
}

TEST(MenuStateGift, TheBoxAndLightAreBackAtTheirScalesOnTheNextVisit) {
    MenuFixture f(0.25f);
    MenuHandler& menu = f.Build();
    Transform& box = f.giftScene.Gift().transform();
    Transform& circle = f.giftScene.CircleGift().transform();
    Vec3 circleScale = circle.localScale();
    menu.ChangeState(MenuStates::Gift);
    MenuEvent::OnGiftOpen.Raise();
    f.Frames(8);
    ASSERT_EQ(menu.State(), MenuStates::EarnCoins);
    // The scales are already back when the reward appears, not only when the gift is opened again.
    EXPECT_EQ(box.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(circle.localScale(), circleScale);
    menu.ChangeState(MenuStates::Gift);
    EXPECT_FALSE(Gift(menu).IsClickOnGift()) << "a new visit can be tapped again";
}

TEST(MenuStateGift, AGiftLeftWhileOpeningPaysNothingAndStopsGrowing) {
    MenuFixture f(0.1f);
    MenuHandler& menu = f.Build();
    Transform& box = f.giftScene.Gift().transform();
    menu.ChangeState(MenuStates::Gift);
    MenuEvent::OnGiftOpen.Raise();
    // 0.5 s is in the middle of the second squash step, before the light and the sound at 1.2 s.
    f.Frames(5);
    menu.ChangeState(MenuStates::ShowText, std::string("elsewhere"));
    // Two more seconds pass the moment when the reward would have come. The state staying ShowText
    // and the shot count of 0 show that the routine ended with the visit.
    f.Frames(20);
    EXPECT_EQ(menu.State(), MenuStates::ShowText);
    EXPECT_FALSE(f.giftScene.CircleGift().activeSelf());
    EXPECT_EQ(box.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(menu.AudioSource()->oneShotCount(), 0);
}

TEST(MenuStateEarnCoins, ShowsTheCoinsItWasBuiltWith) {
    MenuFixture f;
    MenuHandler& menu = f.Build();
    menu.ChangeState(MenuStates::EarnCoins, 37);
    EXPECT_EQ(f.earnCoinsScene.TxtEarnedCoins().text(), "37");
    EXPECT_TRUE(f.earnCoinsScene.PanelCoinsEarned().activeSelf());
    EXPECT_TRUE(menu.BackGroundFaded().activeSelf());
    // Without an amount the state shows 0 and not the 37 of the visit before.
    menu.ChangeState(MenuStates::EarnCoins);
    EXPECT_EQ(f.earnCoinsScene.TxtEarnedCoins().text(), "0");
    MenuTestEvent::EarnCoins.Raise(5);
    EXPECT_EQ(dynamic_cast<MenuStateEarnCoins&>(*menu.CurrentState()).CoinsEarned(), 5);
    EXPECT_EQ(f.earnCoinsScene.TxtEarnedCoins().text(), "5");
}

}  // namespace
}  // namespace pb
