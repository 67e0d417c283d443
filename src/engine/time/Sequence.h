#pragma once
// A handle to a tween sequence: steps played one after another, once or looping.

#include <functional>

#include "engine/time/Tween.h"
#include "engine/time/TweenStep.h"

namespace pb {

/// Made by TweenManager::CreateSequence and filled in the same frame: its clock starts when it
/// is made, and one still empty at the next advance has ended. A looping sequence restarts
/// from its first step after its last; its place in the loop is its running time modulo its
/// duration, so it does not drift however many loops it plays (a frame longer than a whole
/// loop skips the loops in between). Every step of a loop starts from the value it started
/// from in the first loop. The builders do nothing on a handle that names nothing.
class Sequence : public Tween {
  public:
    Sequence() = default;

    /// Appends a step that starts when everything before it has ended.
    Sequence& Append(const TweenStep& step);
    /// Appends a pause.
    Sequence& AppendInterval(float seconds);
    /// Appends a call made when the sequence reaches this point (once per loop).
    Sequence& AppendCallback(std::function<void()> callback);
    /// Loops without end (until killed). A sequence of duration 0 plays once.
    Sequence& LoopForever();
    /// Sum of the step and interval durations, in seconds.
    double Duration() const;

  private:
    friend class TweenManager;
    using Tween::Tween;
};

}  // namespace pb
