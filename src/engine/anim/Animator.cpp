/*
 * Plays rows of sprites as a state machine stepped by Update. Advance enters the default state if
 * none is current, then takes the first transition that holds, or else moves the clock and derives
 * the frame from it. Enter and frame changes only set pendingApply_; Apply then hands the sprite
 * to the object's renderer or image. SetBool only stores a value, so its effect waits for the next
 * Advance.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace pb {

int Animator::AddParameter(std::string name) {
    parameterNames_.push_back(std::move(name));
    parameterValues_.push_back(false);
    return static_cast<int>(parameterNames_.size()) - 1;
}

int Animator::AddState(State state) {
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameterNames_.size(); ++i)
        if (parameterNames_[i] == name) return static_cast<int>(i);
    return -1;
}

bool Animator::SetBool(std::string_view name, bool value) {
    int i = FindParameter(name);
    if (i < 0) {
        if (Scene* s = scene())
            s->engine().log().Warning("animator " + gameObject().Path() + " has no parameter \"" +
                                      std::string(name) + "\"");
        return false;
    }
    parameterValues_[i] = value;
    return true;
}

bool Animator::GetBool(std::string_view name) const {
    int i = FindParameter(name);
    return i >= 0 && parameterValues_[i];
}

bool Animator::Play(std::string_view stateName) {
    int i = FindState(stateName);
    if (i < 0) return false;
    Enter(i);
    return true;
}

std::string_view Animator::currentStateName() const {
    return current_ >= 0 ? std::string_view(states_[current_].name) : std::string_view();
}

std::shared_ptr<Sprite> Animator::currentSprite() const {
    if (current_ < 0 || states_[current_].frames.empty()) return nullptr;
    return states_[current_].frames[frame_];
}

bool Animator::finished() const {
    if (current_ < 0) return false;
    const State& s = states_[current_];
    return !s.loop && !s.frames.empty() && frame_ == static_cast<int>(s.frames.size()) - 1;
}

// A transition to the current state never holds, so one from kAnyState whose conditions stay true
// does not restart its target each frame. An empty `when` holds at once.
bool Animator::Holds(const Transition& t) const {
    if (t.from != Transition::kAnyState && t.from != current_) return false;
    if (t.to == current_) return false;
    for (const Condition& c : t.when)
        if (parameterValues_[c.parameter] != c.value) return false;
    return true;
}

void Animator::Enter(int state) {
    current_ = state;
    time_ = 0;
    frame_ = 0;
    pendingApply_ = true;
}

void Animator::Apply() {
    pendingApply_ = false;
    std::shared_ptr<Sprite> sprite = currentSprite();
    if (!sprite) return;
    // Looked up each time: the renderer may have been added or removed since.
    if (auto* renderer = gameObject().GetComponent<SpriteRenderer>()) {
        if (renderer->sprite() != sprite) renderer->SetSprite(std::move(sprite));
    } else if (auto* image = gameObject().GetComponent<Image>()) {
        if (image->sprite() != sprite) image->SetSprite(std::move(sprite));
    }
}

void Animator::Advance(float seconds) {
    if (states_.empty()) return;
    if (current_ < 0) Enter(defaultState_);
    for (const Transition& t : transitions_) {
        if (Holds(t)) {
            Enter(t.to);
            Apply();
            // At most one transition is taken per call, and this step's seconds are not added to
            // the new state's clock.
            return;
        }
    }
    const State& s = states_[current_];
    if (!s.frames.empty() && s.fps > 0 && seconds > 0) {
        time_ += seconds;
        int n = static_cast<int>(s.frames.size());
        // The frame comes from the total time in the state, so a long step skips frames without
        // losing time. The 1e-6 keeps a product just below a whole number from being floored one
        // too low. With 4 frames at 12 fps, 0.5 s gives step 6: frame 2 when looping, frame 3 when
        // not.
        auto step = static_cast<long long>(std::floor(time_ * s.fps + 1e-6));
        int frame = s.loop ? static_cast<int>(step % n)
                           : static_cast<int>(std::min<long long>(step, n - 1));
        if (frame != frame_) {
            frame_ = frame;
            pendingApply_ = true;
        }
    }
    if (pendingApply_) Apply();
}

void Animator::Update() {
    Scene* s = scene();
    if (s) Advance(s->engine().time().deltaTime());
}

void Animator::OnEnable() {
    // No state is current until the next Advance, which enters the default one and then tests
    // transitions in the same step.
    current_ = -1;
    time_ = 0;
    frame_ = 0;
    scene()->AddUpdatable(this);
}

void Animator::OnDisable() { scene()->RemoveUpdatable(this); }

}  // namespace pb
