#pragma once
// The first hole of a new player: a hand gesture and two hints, "Touch and hold" and then
// "Release"; the release ends the tutorial and stores it as passed. The same touch and release
// play the shot; there is no clock.

#include <cstdint>
#include <memory>

#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class Animator;
class AudioPlayer;
class Ball;
class JsonReader;
class SceneRefs;
class Text;

class MenuStateTutorial : public MenuState {
  public:
    enum class TutorialStates : std::int32_t { TouchAndHold = 0, Release = 1, EndTutorial = 2 };

    /// Scene references.
    struct SceneObjSettings {
        /// The hand's animator, with the boolean parameters "IsHold" and "IsRelease".
        Animator* handGesture = nullptr;

        Animator& HandGesture() const { return *handGesture; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    class Factory {
      public:
        Factory(SceneObjSettings scSettings, Lazy<AudioPlayer> auPlayer,
                Lazy<MenuHandler> menuHandler, Lazy<Ball> ball)
            : scSettings_(scSettings),
              auPlayer_(std::move(auPlayer)),
              menuHandler_(std::move(menuHandler)),
              ball_(std::move(ball)) {}
        std::shared_ptr<MenuStateTutorial> Create() const {
            auto state = std::make_shared<MenuStateTutorial>(scSettings_, auPlayer_.Get(),
                                                             menuHandler_.Get());
            state->SetBall(ball_.Get());
            return state;
        }

      private:
        SceneObjSettings scSettings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<MenuHandler> menuHandler_;
        Lazy<Ball> ball_;
    };

    static constexpr const char* _isHold = "IsHold";
    static constexpr const char* _isRelease = "IsRelease";

    /// `auPlayer` is a single of the bindings and outlives the state.
    MenuStateTutorial(SceneObjSettings scSettings, AudioPlayer& auPlayer, MenuHandler& menuHandler);

    /// Member injection: the ball whose audio source the close button mutes.
    void SetBall(Ball& ball) { ball_ = &ball; }

    /// Shows the HUD, the close button, the hint and the hand (at the camera's x), at the
    /// first step.
    void Start() override;
    /// A press of the game's pointer moves on from the first step; a release (not in the
    /// same frame as a press) from the second.
    void Update() override;
    /// Hides the HUD panel, the hint and the hand.
    void Stop() override;

    /// Moves to step `state`: the hint and the hand's parameters, or at the end hides both
    /// and stores the tutorial as passed.
    void AnimCtrl(TutorialStates state);
    /// Listener of MenuEvent::OnBtnClose while current: click, mute the ball, end the run.
    void ClickBtnClose();

    TutorialStates Step() const { return state_; }

  private:
    Text& TxtGameState() const;

    Ball* ball_ = nullptr;
    TutorialStates state_ = TutorialStates::TouchAndHold;
    SceneObjSettings scSettings_;
    AudioPlayer& auPlayer_;
};

}  // namespace pb
