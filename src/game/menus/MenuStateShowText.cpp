/*
 * Shows a message as an animated pop-up on the menu's shared state text. Start saves the text's
 * scale and colour, then sets off two independent runs: a tween sequence for the size and a timed
 * routine for the fade. Stop kills the sequence and puts the saved look back, since other states
 * use the same text.
 */
#include "game/menus/MenuStateShowText.h"

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/Tools.h"
#include "game/menus/MenuHandler.h"

namespace pb {

namespace {
// The pop-up: grow, settle, then grow large while the fade runs.
constexpr float kPopScale = 1.2f, kPopSeconds = 0.3f;
constexpr float kSettleScale = 0.9f, kSettleSeconds = 0.3f;
constexpr float kGrowScale = 2.2f, kGrowSeconds = 0.4f;
// The three scale steps last 0.3 + 0.3 + 0.4 = 1.0 s. The fade starts at 0.95 s and takes 0.2 s,
// so it overlaps the last 0.05 s of growth and ends near 1.15 s.
constexpr float kFadeAfterSeconds = 0.95f, kFadeSeconds = 0.2f;
}  // namespace

MenuStateShowText::MenuStateShowText(MenuHandler& menuHandler, std::string message)
    : MenuState(menuHandler), message_(std::move(message)) {}

Text& MenuStateShowText::TxtState() const { return menuHandler_.TxtGameState(); }
Transform& MenuStateShowText::TransTxtState() const { return TxtState().transform(); }

Vec3 MenuStateShowText::VecScale(Vec3 inputVector, float scale) {
    return {inputVector.x * scale, inputVector.y * scale, inputVector.z};
}

void MenuStateShowText::Start() {
    menuHandler_.PanelInGame().SetActive(true);
    menuHandler_.BackGroundFaded().SetActive(false);
    menuHandler_.BtnClose().SetActive(false);
    TxtState().gameObject().SetActive(true);
    // Both values must be read before the message is animated, as Stop restores from them.
    initScale_ = TransTxtState().localScale();
    initColor_ = TxtState().color();
    TxtState().SetText(message_);
    // An earlier visit's fade may have run on the hidden text.
    if (TxtState().color().a == 0) TxtState().SetColor(Tools::SetAlpha(TxtState().color(), 1));

    Transform& trans = TransTxtState();
    mySequence_ = menuHandler_.scene().Service<TweenManager>().CreateSequence();
    // Each target is a multiple of the saved scale, not of the step before: from 1 the text goes
    // to 1.2, 0.9 and 2.2.
    mySequence_.Append(TweenStep::Scale(trans, VecScale(initScale_, kPopScale), kPopSeconds))
        .Append(TweenStep::Scale(trans, VecScale(initScale_, kSettleScale), kSettleSeconds))
        .Append(TweenStep::Scale(trans, VecScale(initScale_, kGrowScale), kGrowSeconds));
    menuHandler_.Async().StartRoutine(
        WaitAndDissapear(Self<MenuStateShowText>(), kFadeAfterSeconds));
}

Routine MenuStateShowText::WaitAndDissapear(std::shared_ptr<MenuStateShowText> self,
                                            float waitTime) {
    // The shared pointer is held by value, which keeps the state alive through the wait.
    co_await WaitForSeconds{waitTime};
    MenuHandler& handler = self->menuHandler_;
    Text& text = self->TxtState();
    handler.Async().StartRoutine(Tools::ChangeColor(
        handler.engine().time(), text, Tools::SetAlpha(text.color(), 0), kFadeSeconds));
}

void MenuStateShowText::Stop() {
    // Killed first, so that no later step overwrites the restored scale.
    mySequence_.Kill();
    menuHandler_.PanelInGame().SetActive(false);
    TxtState().gameObject().SetActive(false);
    TransTxtState().SetLocalScale(initScale_);
    TxtState().SetColor(initColor_);
}

}  // namespace pb
