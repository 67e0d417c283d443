/*
 * Swings the cursor holder between two rotations to choose the aim. Start fixes both end
 * rotations, moves the holder to the ball and fades the dots; Update then blends between the ends
 * along a sine of the accumulated time. Stop ends the swing but leaves the holder's rotation
 * alone, so the aim stays.
 */
#include "game/ball/PunchStateRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/ball/PunchCursor.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Tools.h"

namespace pb {

namespace {
constexpr float kHalfPi = 1.5707964f;
}

PunchStateRotate::Settings PunchStateRotate::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"angleStart", "angleEnd", "rotateSpeed"});
    Settings s;
    s.angleStart = json.Float("angleStart");
    s.angleEnd = json.Float("angleEnd");
    s.rotateSpeed = json.Float("rotateSpeed");
    return s;
}

PunchStateRotate::PunchStateRotate(Settings settings, PunchCursor& punchCursor, Ball& ball)
    : PunchState(punchCursor),
      settings_(settings),
      ball_(ball),
      punchDirHolder_(punchCursor.PunchDirHolder()),
      time_(punchCursor.scene().engine().time()) {}

Quat PunchStateRotate::Nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; flipping the sign picks the shorter
    // way. Ends at 0 and 270 degrees are therefore joined across the 90 degrees below 0.
    float sign = dot < 0 ? -1.0f : 1.0f;
    float u = 1 - t;
    float v = t * sign;
    return Quat{u * a.x + v * b.x, u * a.y + v * b.y, u * a.z + v * b.z, u * a.w + v * b.w}
        .Normalized();
}

void PunchStateRotate::Start() {
    // Both ends reuse the holder's x and y angles, so the swing differs in z alone.
    Vec3 euler = punchDirHolder_.eulerAngles();
    qStart_ = Quat::Euler(euler.x, euler.y, settings_.angleStart);
    qEnd_ = Quat::Euler(euler.x, euler.y, settings_.angleEnd);
    ExtensionMethods::SetPos2D(punchDirHolder_, ball_.Position());
    ExtensionMethods::SetAngleZ(punchDirHolder_, settings_.angleEnd);
    // Shown only after it is placed and turned, so it does not appear at the last shot's position.
    punchDirHolder_.gameObject().SetActive(true);
    for (SpriteRenderer* dot : punchCursor.CursorDots())
        dot->SetColor(Tools::SetAlpha(dot->color(), punchCursor.DotOpacity()));
    canRotate_ = true;
}

void PunchStateRotate::Update() {
    if (!canRotate_) return;
    startTime_ += time_.deltaTime();
    // With rotateSpeed 2, t is 1 at 0 s, 0.5 after about 0.785 s and 0 (angleStart) after about
    // 1.571 s.
    float t = (std::sin(kHalfPi + startTime_ * settings_.rotateSpeed) + 1) * 0.5f;
    punchDirHolder_.SetRotation(Nlerp(qStart_, qEnd_, t));
}

void PunchStateRotate::Stop() {
    startTime_ = 0;
    canRotate_ = false;
}

}  // namespace pb
