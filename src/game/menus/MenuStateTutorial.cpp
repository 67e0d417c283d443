/*
 * Teaches the hold-and-release gesture with a text and an animated hand. Update turns pointer
 * input into steps, and AnimCtrl applies each step to the text, the hand and state_. The steps run
 * one way: touch and hold, release, end. Reaching the end stores the tutorial as passed, while
 * leaving through the close button does not go through that step.
 */
#include "game/menus/MenuStateTutorial.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/ui/Text.h"
#include "game/ball/Ball.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/GameEvent.h"
#include "game/core/PrefsCenter.h"
#include "game/core/SceneRefs.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuHandler.h"

namespace pb {

MenuStateTutorial::SceneObjSettings MenuStateTutorial::SceneObjSettings::Read(
    const JsonReader& json, const SceneRefs& refs) {
    json.ExpectOnlyKeys({"handGesture"});
    SceneObjSettings s;
    s.handGesture = &refs.Get<Animator>(json, "handGesture");
    return s;
}

MenuStateTutorial::MenuStateTutorial(SceneObjSettings scSettings, AudioPlayer& auPlayer,
                                     MenuHandler& menuHandler)
    : MenuState(menuHandler), scSettings_(scSettings), auPlayer_(auPlayer) {}

Text& MenuStateTutorial::TxtGameState() const { return menuHandler_.TxtGameState(); }

void MenuStateTutorial::Start() {
    menuHandler_.PanelInGame().SetActive(true);
    menuHandler_.BtnClose().SetActive(true);
    TxtGameState().gameObject().SetActive(true);
    GameObject& hand = scSettings_.HandGesture().gameObject();
    hand.SetActive(true);
    // Lines the hand up with the main camera in x; with no main camera it keeps its place.
    if (Camera* camera = Camera::main(menuHandler_.scene()))
        ExtensionMethods::SetPosX(hand.transform(), camera->transform().position().x);
    state_ = TutorialStates::TouchAndHold;
    AnimCtrl(TutorialStates::TouchAndHold);
    MenuEvent::OnBtnClose.Add(Self<MenuStateTutorial>(), &MenuStateTutorial::ClickBtnClose);
}

// The text names what the player should do next, so "Release" appears once the pointer is down.
// Both animator flags are written in each of the first two steps, which keeps exactly one of them
// true.
void MenuStateTutorial::AnimCtrl(TutorialStates state) {
    state_ = state;
    Animator& hand = scSettings_.HandGesture();
    switch (state) {
        case TutorialStates::TouchAndHold:
            TxtGameState().SetText("Touch and hold");
            hand.SetBool(_isHold, true);
            hand.SetBool(_isRelease, false);
            break;
        case TutorialStates::Release:
            TxtGameState().SetText("Release");
            hand.SetBool(_isHold, false);
            hand.SetBool(_isRelease, true);
            break;
        // Hides only the text and the hand. The HUD and the close button remain until Stop, and
        // Update ignores further input because state_ matches neither of its checks.
        case TutorialStates::EndTutorial:
            TxtGameState().gameObject().SetActive(false);
            hand.gameObject().SetActive(false);
            PrefsCenter(menuHandler_.engine().store()).SetIsTutorialPassed(true);
            break;
    }
}

void MenuStateTutorial::Update() {
    const Input& input = menuHandler_.engine().input();
    // A press and a release in one frame count as the press only.
    if (input.gamePointerDown()) {
        // A press counts only in the first step. After a press and release within one frame, the
        // state is Release and waits for the next pointer-up, which may follow another press.
        if (state_ == TutorialStates::TouchAndHold) AnimCtrl(TutorialStates::Release);
    } else if (input.gamePointerUp() && state_ == TutorialStates::Release) {
        AnimCtrl(TutorialStates::EndTutorial);
    }
}

void MenuStateTutorial::ClickBtnClose() {
    auPlayer_.Play(menuHandler_.AudioSource(), menuHandler_.Click());
    // Both the ball and its audio source are optional here; without them the run still ends.
    if (ball_ && ball_->AuSource()) ball_->AuSource()->SetVolume(0);
    GameEvent::OnGameOverFromClose.Raise();
}

void MenuStateTutorial::Stop() {
    // Matches the Add in Start, with the same object and method.
    MenuEvent::OnBtnClose.Remove(Self<MenuStateTutorial>(), &MenuStateTutorial::ClickBtnClose);
    menuHandler_.PanelInGame().SetActive(false);
    // The text and the hand are hidden here as well, because the state can end before the last
    // step has hidden them.
    TxtGameState().gameObject().SetActive(false);
    scSettings_.HandGesture().gameObject().SetActive(false);
}

}  // namespace pb
