#pragma once
// What one tween animates: a value of a Transform, its target value, duration and ease.

#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/time/Ease.h"

namespace pb {

class GameObject;
class Transform;

/// A description, played alone (TweenManager::Play) or as a step of a Sequence. The value it
/// starts from is read when it first plays, so a step appended after another starts where
/// that one ended. The target object is held weakly. Durations are seconds of scaled game
/// time; negative ones count as 0.
struct TweenStep {
    enum class Kind : unsigned char {
        Move,          ///< world position
        MoveX,         ///< world x; y and z stay as they are on every step
        MoveLocal,     ///< local position
        Scale,         ///< local scale
        Rotate,        ///< world rotation, by the shortest way
        RotateLocal,   ///< local rotation, by the shortest way
        RotateZ,       ///< world Euler z angle; the x and y angles stay
        RotateLocalZ,  ///< local Euler z angle; the x and y angles stay
    };

    static TweenStep Move(Transform& target, Vec3 to, float duration);
    /// Only the world x moves, so whatever else moves the object up or down is kept.
    static TweenStep MoveX(Transform& target, float x, float duration);
    static TweenStep MoveLocal(Transform& target, Vec3 to, float duration);
    static TweenStep Scale(Transform& target, Vec3 to, float duration);
    static TweenStep Rotate(Transform& target, Quat to, float duration);
    static TweenStep RotateLocal(Transform& target, Quat to, float duration);
    static TweenStep RotateZ(Transform& target, float zDegrees, float duration);
    static TweenStep RotateLocalZ(Transform& target, float zDegrees, float duration);

    TweenStep& SetEase(Ease e) {
        ease = e;
        return *this;
    }

    Kind kind = Kind::Move;
    std::weak_ptr<GameObject> target;
    Vec3 toVector{};
    Quat toRotation{};
    float toZDegrees = 0;
    float duration = 0;
    Ease ease = Ease::OutQuad;
};

}  // namespace pb
