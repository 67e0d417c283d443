#pragma once
// A flipbook state machine: named boolean parameters, states that each show a row of sprites at
// a frame rate (looping or stopping on the last one), and transitions between states taken when
// parameters hold given values. It drives the SpriteRenderer of its object, or else its UI
// Image. Advances in scaled game time once per frame (after the tick hooks), so a caller can
// wait for a state's last frame by watching currentSprite() or currentFrame().
//
// Switching the object on starts over in the default state; parameter values are kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class Sprite;

class Animator : public Component, public Updatable {
    PB_COMPONENT(Animator)
  public:
    struct State {
        std::string name;
        /// Empty: the state leaves the sprite as it is.
        std::vector<std::shared_ptr<Sprite>> frames;
        float fps = 12;
        bool loop = true;
    };
    struct Condition {
        int parameter;
        bool value;
    };
    /// Taken when every condition holds; checked in order, first match wins.
    struct Transition {
        static constexpr int kAnyState = -1;
        int from;  ///< a state index or kAnyState (never to the state it is in)
        int to;
        std::vector<Condition> when;
    };

    // Set-up (the loader, or code that builds one). Indices refer to these lists.
    int AddParameter(std::string name);
    int AddState(State state);
    void AddTransition(Transition transition) { transitions_.push_back(std::move(transition)); }
    void SetDefaultState(int index) { defaultState_ = index; }
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    const std::vector<State>& states() const { return states_; }

    /// Sets a parameter; an unknown name is logged and ignored (false returned).
    bool SetBool(std::string_view name, bool value);
    /// False for an unknown name.
    bool GetBool(std::string_view name) const;
    /// Jumps to a state at its first frame; false for an unknown name.
    bool Play(std::string_view stateName);

    /// The state playing; empty before it has states.
    std::string_view currentStateName() const;
    int currentState() const { return current_; }
    /// Frame index within the current state (0 while it has none).
    int currentFrame() const { return frame_; }
    /// The sprite of the current frame, or null for a state without frames.
    std::shared_ptr<Sprite> currentSprite() const;
    /// A non-looping state stands on its last frame.
    bool finished() const;

    /// One step: transitions, then the clock (called by the scene each frame while live).
    void Update() override;
    /// The same with an explicit time step (seconds).
    void Advance(float seconds);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Enter(int state);
    void Apply();
    bool Holds(const Transition& t) const;

    std::vector<std::string> parameterNames_;
    std::vector<bool> parameterValues_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;

    int current_ = -1;
    double time_ = 0;
    int frame_ = 0;
    bool pendingApply_ = false;
};

}  // namespace pb
