#pragma once
// Easing curves of tweens.

namespace pb {

/// The shape of a tween's progress over its duration. OutQuad (fast start, soft stop) is the
/// default of every tween.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

/// Eased progress for the linear progress `t` (0 at the start, 1 at the end). Values of `t`
/// outside 0..1 are clamped; OutBack overshoots 1 on the way.
float EaseValue(Ease ease, float t);

}  // namespace pb
