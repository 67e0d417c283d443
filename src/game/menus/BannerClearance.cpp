/*
 * Lifts a panel above the ad banner. Update compares cover, screen size and shown graphics with
 * the last values, measures a new target when one differs, and eases the lift towards it.
 * Positions are set from base_, recorded on enable, so lifts do not add up.
 */
#include "game/menus/BannerClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"

namespace pb {

namespace {

/// How fast the panel glides: the share of the remaining way covered per second (eased).
constexpr float kGlideRate = 14;

const Canvas* CanvasOf(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (const auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

// Serves as a cheap sign that the panel's content changed, sparing a full measurement each frame.
int CountShown(const Transform& t) {
    int n = t.gameObject().activeInHierarchy() && t.gameObject().GetComponent<Graphic>() ? 1 : 0;
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i).gameObject().activeInHierarchy()) n += CountShown(t.GetChild(i));
    return n;
}

/// The screen rows (pixels, y down) the shown graphics under `t` span.
void Span(const Transform& t, float& top, float& bottom) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (o.GetComponent<Graphic>()) {
        if (auto frame = UiLayout::Resolve(o)) {
            UiRect r = UiLayout::ScreenBounds(*frame);
            top = std::min(top, r.y);
            bottom = std::max(bottom, r.y + r.height);
        }
    }
    for (int i = 0; i < t.childCount(); ++i) Span(t.GetChild(i), top, bottom);
}

}  // namespace

void BannerClearance::OnEnable() {
    scene()->AddUpdatable(this);
    // The lift is 0 here because OnDisable took it off, so base_ is the unlifted position.
    if (auto* rt = gameObject().GetComponent<RectTransform>()) base_ = rt->anchoredPosition();
    // A panel shown over a banner already there starts clear of it.
    lastCover_ = -1;
    // No real count is negative, so Update must measure; Apply then skips the glide.
    lastShown_ = -1;
    Update();
    Apply(target_);
}

void BannerClearance::OnDisable() {
    scene()->RemoveUpdatable(this);
    Apply(0);
}

float BannerClearance::MeasureTarget(float cover, Vec2 screen, float scale) const {
    if (cover <= 0 || scale <= 0) return 0;
    float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
    Span(transform(), top, bottom);
    // No graphic was found, so the starting extremes are still crossed.
    if (top > bottom) return 0;
    // Where the panel would be without a lift.
    float liftPx = lift_ * scale;
    top += liftPx;
    bottom += liftPx;
    float bannerTop = screen.y * (1 - cover);
    // With height 1000, cover 0.125, scale 2, margin 16 and bottom 950, the banner starts at 875
    // and need is (950 + 32 - 875) / 2 = 53.5.
    float need = (bottom + margin * scale - bannerTop) / scale;
    float room = top / scale;
    // The upper bound is kept at 0 or more because std::clamp requires ordered bounds.
    return std::clamp(need, 0.0f, std::max(room, 0.0f));
}

void BannerClearance::Update() {
    auto wrapper = AdsCtrl::GetInstance(*scene()).Wrapper();
    float cover = wrapper ? wrapper->BannerCover() : 0;
    const Canvas* canvas = CanvasOf(transform());
    Vec2 screen = canvas ? canvas->screenSize() : Vec2{0, 0};
    int shown = CountShown(transform());
    if (cover != lastCover_ || screen.x != lastScreen_.x || screen.y != lastScreen_.y ||
        shown != lastShown_) {
        target_ = canvas ? MeasureTarget(cover, screen, canvas->scaleFactor()) : 0;
        lastCover_ = cover;
        lastScreen_ = screen;
        lastShown_ = shown;
    }
    if (lift_ == target_) return;
    // The exponential makes the glide independent of frame rate: 0.05 s covers about half the way.
    // Unscaled time keeps it moving while game time is paused.
    float step = 1 - std::exp(-kGlideRate * scene()->engine().time().unscaledDeltaTime());
    float next = lift_ + (target_ - lift_) * step;
    // Easing alone only approaches the target, so the last half unit is jumped.
    Apply(std::fabs(target_ - next) < 0.5f ? target_ : next);
}

void BannerClearance::Apply(float lift) {
    lift_ = lift;
    if (auto* rt = gameObject().GetComponent<RectTransform>())
        rt->SetAnchoredPosition({base_.x, base_.y + lift});
}

}  // namespace pb
