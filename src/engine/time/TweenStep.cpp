/*
 * Builds the descriptions that TweenManager plays; nothing here reads or changes the target's
 * transform. Make fills in what all kinds share, and each factory adds the one end value that its
 * kind uses.
 */
#include "engine/time/TweenStep.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace pb {

namespace {

TweenStep Make(TweenStep::Kind kind, Transform& target, float duration) {
    TweenStep s;
    s.kind = kind;
    // shared_from_this needs the object to be owned by a shared_ptr already; the step keeps just a
    // weak reference.
    s.target = target.gameObject().shared_from_this();
    // NaN, infinite and negative durations become 0, so a duration of -1 jumps to the end value at
    // the first advance that reaches the step.
    s.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    return s;
}

}  // namespace

TweenStep TweenStep::Move(Transform& target, Vec3 to, float duration) {
    TweenStep s = Make(Kind::Move, target, duration);
    s.toVector = to;
    return s;
}

TweenStep TweenStep::MoveX(Transform& target, float x, float duration) {
    TweenStep s = Make(Kind::MoveX, target, duration);
    // The zeros are placeholders: Apply takes only x from this vector.
    s.toVector = {x, 0, 0};
    return s;
}

TweenStep TweenStep::MoveLocal(Transform& target, Vec3 to, float duration) {
    TweenStep s = Make(Kind::MoveLocal, target, duration);
    s.toVector = to;
    return s;
}

TweenStep TweenStep::Scale(Transform& target, Vec3 to, float duration) {
    TweenStep s = Make(Kind::Scale, target, duration);
    s.toVector = to;
    return s;
}

TweenStep TweenStep::Rotate(Transform& target, Quat to, float duration) {
    TweenStep s = Make(Kind::Rotate, target, duration);
    s.toRotation = to.Normalized();
    return s;
}

TweenStep TweenStep::RotateLocal(Transform& target, Quat to, float duration) {
    TweenStep s = Make(Kind::RotateLocal, target, duration);
    s.toRotation = to.Normalized();
    return s;
}

TweenStep TweenStep::RotateZ(Transform& target, float zDegrees, float duration) {
    TweenStep s = Make(Kind::RotateZ, target, duration);
    // Stored as an angle because the x and y angles to combine it with are not read until the step
    // first plays.
    s.toZDegrees = zDegrees;
    return s;
}

TweenStep TweenStep::RotateLocalZ(Transform& target, float zDegrees, float duration) {
    TweenStep s = Make(Kind::RotateLocalZ, target, duration);
    s.toZDegrees = zDegrees;
    return s;
}

}  // namespace pb
