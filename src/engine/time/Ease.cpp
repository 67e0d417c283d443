/*
 * Maps linear progress to eased progress by clamping it to 0..1 and running the matching tweeny
 * curve from 0 to 1. The result is a plain factor: at 0.5, InQuad gives 0.25 and OutQuad 0.75.
 */
#include "engine/time/Ease.h"

// clang-format off
#include <cstdint>  // tweeny uses the fixed-width types without including this
#include <tweeny.h>
// clang-format on

namespace pb {

float EaseValue(Ease ease, float t) {
    // Clamped first because the curve formulas would go on past their ends.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
    }
    // Reached only for a value that is no enumerator; progress is then linear. Without a default
    // case, compilers can warn when a new curve is not handled.
    return t;
}

}  // namespace pb
