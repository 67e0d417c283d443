/*
 * Charges the shot by stepping through the dots on a timer. The dots' alphas are themselves the
 * memory of the charge: each step looks for the first dot that does not yet have the target alpha,
 * changes it and stores its position as the power coefficient.
 */
#include "game/ball/PunchStatePower.h"

#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/ball/PunchCursor.h"
#include "game/core/Tools.h"

namespace pb {

PunchStatePower::Settings PunchStatePower::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"alphaSelectedDot", "interval"});
    Settings s;
    s.alphaSelectedDot = json.Float("alphaSelectedDot");
    s.interval = json.Float("interval");
    if (s.alphaSelectedDot < 0 || s.alphaSelectedDot > 1)
        json.FailAt("alphaSelectedDot", "must be from 0 to 1");
    // Written as a negation so that NaN is rejected too.
    if (!(s.interval > 0)) json.FailAt("interval", "must be above 0");
    return s;
}

PunchStatePower::PunchStatePower(PunchCursor& punchCursor, Settings settings)
    : PunchState(punchCursor), settings_(settings), time_(punchCursor.scene().engine().time()) {}

void PunchStatePower::Start() {
    isPowerUp_ = true;
    // Kept as a signed int, so the downward loop in AnimPower can end at -1.
    punchDotsCount_ = static_cast<int>(punchCursor.CursorDots().size());
}

void PunchStatePower::Update() {
    double now = time_.time();
    if (now < nextTime_) return;
    // Counted from the current time, so a late frame is not made up for: with interval 0.1, a step
    // at 0.25 puts the next at 0.35.
    nextTime_ = now + settings_.interval;
    AnimPower();
}

// With three faded dots and differing alphas, the steps set the coefficient to 1, 2, 3, then turn,
// then 3, 2, 1, then turn. A turning step leaves the coefficient as it was.
void PunchStatePower::AnimPower() {
    const auto& dots = punchCursor.CursorDots();
    // Alphas are compared exactly: a dot holds either value only because a step set it.
    if (isPowerUp_) {
        for (int i = 0; i < punchDotsCount_; ++i) {
            SpriteRenderer& dot = *dots[i];
            if (dot.color().a != settings_.alphaSelectedDot) {
                dot.SetColor(Tools::SetAlpha(dot.color(), settings_.alphaSelectedDot));
                punchCursor.SetPowerCoeff(i + 1);
                return;
            }
        }
        isPowerUp_ = false;
    } else {
        for (int i = punchDotsCount_ - 1; i >= 0; --i) {
            SpriteRenderer& dot = *dots[i];
            if (dot.color().a != punchCursor.DotOpacity()) {
                dot.SetColor(Tools::SetAlpha(dot.color(), punchCursor.DotOpacity()));
                punchCursor.SetPowerCoeff(i + 1);
                return;
            }
        }
        isPowerUp_ = true;
    }
}

}  // namespace pb
