/*
 * Plays the gift's opening and leads on to the coin reward. A tap reaches OpenGift, which starts
 * the squash animation and a chain of coroutines: WaitAndCircleAppear shows the light, then starts
 * WaitAndPlayClip and WaitAndStopState side by side, and the latter draws the coins and changes
 * the state. The coroutines share the state object through `self` and check stopped_ after their
 * wait, so leaving the menu early cuts the chain.
 */
#include "game/menus/MenuStateGift.h"

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "engine/time/TweenManager.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SceneRefs.h"
#include "game/core/Tools.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"

namespace pb {

namespace {
// The squash and stretch: four steps, each a factor of the scale at the tap.
constexpr float kSquashStepSeconds = 0.3f;
// Each factor applies to the scale at the tap, not to the step before. From a width of 1 the box
// goes to 0.625, 1.6, about 0.67 and 2.2, in four steps of 0.3 s, 1.2 s altogether.
constexpr Vec2 kSquashSteps[] = {
    {1 / 1.6f, 1 / 1.2f}, {1.6f, 1.5f}, {1 / 1.5f, 1 / 1.7f}, {2.2f, 2.4f}};
// Shorter than the 1.2 s squash, so the light appears during the box's last stretch.
constexpr float kCircleAfterSeconds = 1.1f;
constexpr float kCircleGrowX = 8, kCircleGrowY = 6, kCircleGrowSeconds = 0.4f;
// The float just below 0.1.
constexpr float kClipAfterSeconds = 0.099999994f;
// Counted from the light's appearance. It exceeds the light's 0.4 s growth, so that the burst
// finishes before the menu changes.
constexpr float kRewardAfterSeconds = 0.5f;
}  // namespace

MenuStateGift::Settings MenuStateGift::Settings::Read(const JsonReader& json, Engine& engine) {
    json.ExpectOnlyKeys({"coinsGet", "minCoins", "maxCoins"});
    Settings s;
    s.coinsGet = AudioClipHolder::Read(json.At("coinsGet"), engine.audio());
    s.minCoins = json.Int("minCoins");
    if (s.minCoins < 0) json.FailAt("minCoins", "must not be negative");
    s.maxCoins = json.Int("maxCoins");
    // Equal bounds are refused too, as the upper one is exclusive: 10 and 10 would leave no amount
    // to draw, while 10 and 11 always pay 10.
    if (s.maxCoins <= s.minCoins)
        json.FailAt("maxCoins", "must be above minCoins (a gift pays minCoins to maxCoins - 1)");
    return s;
}

MenuStateGift::SceneObjSettings MenuStateGift::SceneObjSettings::Read(const JsonReader& json,
                                                                      const SceneRefs& refs) {
    json.ExpectOnlyKeys({"panelGift", "gift", "circleGift"});
    SceneObjSettings s;
    s.panelGift = &refs.Object(json, "panelGift");
    s.gift = &refs.Object(json, "gift");
    s.circleGift = &refs.Object(json, "circleGift");
    return s;
}

MenuStateGift::MenuStateGift(Settings settings, SceneObjSettings scSettings, AudioPlayer& auPlayer,
                             MenuHandler& menuHandler)
    : MenuState(menuHandler),
      settings_(std::move(settings)),
      scSettings_(scSettings),
      auPlayer_(auPlayer) {}

Transform& MenuStateGift::GiftTrans() const { return scSettings_.Gift().transform(); }

// The scales are taken before any animation can run, since Stop restores them for the next visit.
void MenuStateGift::Start() {
    giftOrgScale_ = GiftTrans().localScale();
    circleOrgScale_ = scSettings_.CircleGift().transform().localScale();

    scSettings_.CircleGift().SetActive(false);
    scSettings_.PanelGift().SetActive(true);
    menuHandler_.BackGroundFaded().SetActive(true);
    scSettings_.Gift().SetActive(true);

    auto self = Self<MenuStateGift>();
    MenuEvent::OnGiftOpen.Add(self, &MenuStateGift::OpenGift);
    MenuEvent::OnGetCoins.Add(self, &MenuStateGift::GetCoins);
}

void MenuStateGift::OpenGift() {
    // A second tap would start another squash on an already distorted box and a second chain of
    // coroutines, and with it a second reward.
    if (isClickOnGift_) return;
    Transform& gift = GiftTrans();
    Vec3 s = gift.localScale();
    squash_ = menuHandler_.scene().Service<TweenManager>().CreateSequence();
    for (Vec2 f : kSquashSteps)
        squash_.Append(TweenStep::Scale(gift, {s.x * f.x, s.y * f.y, s.z}, kSquashStepSeconds));
    menuHandler_.Async().StartRoutine(
        WaitAndCircleAppear(Self<MenuStateGift>(), kCircleAfterSeconds));
    isClickOnGift_ = true;
}

// Counted from the tap, the light appears at about 1.1 s, the sound plays at 1.2 s, the light is
// full at 1.5 s and the reward opens at 1.6 s.
Routine MenuStateGift::WaitAndCircleAppear(std::shared_ptr<MenuStateGift> self, float waitTime) {
    co_await WaitForSeconds{waitTime};
    // `self` keeps the object alive but not the menu current. Without this test, a gift left early
    // would light up over the next menu.
    if (self->stopped_) co_return;
    Transform& circle = self->scSettings_.CircleGift().transform();
    circle.gameObject().SetActive(true);
    Vec3 c = circle.localScale();
    MenuHandler& handler = self->menuHandler_;
    self->circleGrow_ = handler.scene().Service<TweenManager>().Play(TweenStep::Scale(
        circle, {c.x * kCircleGrowX, c.y * kCircleGrowY, c.z}, kCircleGrowSeconds));
    // Neither call waits for the other; both delays run from this moment.
    handler.Async().StartRoutine(WaitAndPlayClip(self, kClipAfterSeconds));
    handler.Async().StartRoutine(WaitAndStopState(self, kRewardAfterSeconds));
}

Routine MenuStateGift::WaitAndPlayClip(std::shared_ptr<MenuStateGift> self, float waitTime) {
    co_await WaitForSeconds{waitTime};
    if (self->stopped_) co_return;
    self->auPlayer_.Play(self->menuHandler_.AudioSource(), self->settings_.coinsGet);
}

Routine MenuStateGift::WaitAndStopState(std::shared_ptr<MenuStateGift> self, float waitTime) {
    co_await WaitForSeconds{waitTime};
    if (self->stopped_) co_return;
    MenuHandler& handler = self->menuHandler_;
    // Drawn only once the menu is known to be still open. With bounds 10 and 20 the result is 10
    // to 19.
    int coins = Tools::RandomInt(handler.engine().random(), self->settings_.minCoins,
                                 self->settings_.maxCoins);
    // EarnCoins takes its amount as an int; MenuStateFactory refuses another type.
    handler.ChangeState(MenuStates::EarnCoins, coins);
}

void MenuStateGift::GetCoins() {
    menuHandler_.engine().log().Debug(ExtensionMethods::StrColored("GetCoins", DebugColors::blue));
    // No argument is passed, and MenuStateFactory's default for GameOver is useBonuses false, so
    // returning this way does not offer another gift.
    menuHandler_.ChangeState(MenuStates::GameOver);
}

void MenuStateGift::Stop() {
    // Set first and never cleared: coroutines still waiting see it and end, and a further visit
    // needs a new object from the Factory.
    stopped_ = true;
    auto self = Self<MenuStateGift>();
    MenuEvent::OnGiftOpen.Remove(self, &MenuStateGift::OpenGift);
    MenuEvent::OnGetCoins.Remove(self, &MenuStateGift::GetCoins);

    // In the normal flow both have ended; a gift left while opening must not go on growing.
    squash_.Kill();
    circleGrow_.Kill();
    scSettings_.PanelGift().SetActive(false);
    // Comes after both animations are killed, as a running one would overwrite the restored scale.
    // The box normally ends at 2.2 by 2.4 times its size, so without this the next gift would
    // start out that large.
    GiftTrans().SetLocalScale(giftOrgScale_);
    scSettings_.CircleGift().transform().SetLocalScale(circleOrgScale_);
    isClickOnGift_ = false;
}

}  // namespace pb
