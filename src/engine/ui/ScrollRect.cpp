/*
 * Moves a content rectangle behind a view, by dragging and afterwards by glide or spring.
 * BeginDrag stores where pointer and content start, Drag places the content from those, and Tick
 * measures the speed that remains for the glide after EndDrag. Drag and Tick both ask Offset how
 * far the content is from covering the view, which it works out from ComputeBounds. Positions,
 * offsets and velocity all use the space of the content's parent, so they add directly to
 * anchoredPosition.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace pb {

namespace {

// Weak references do not keep the content or viewport alive; once one is destroyed, lock() gives
// null.
std::weak_ptr<RectTransform> WeakOf(RectTransform* rt) {
    if (!rt) return {};
    return std::static_pointer_cast<RectTransform>(rt->shared_from_this());
}

// Resistance of content pulled past its end: the further, the harder.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretch < 0 ? -1.0f : 1.0f;
    // The result approaches viewSize but never reaches it: in a view of 400, a pull of 100 gives
    // about 48.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target`: reaches it in about `smoothTime` without
// overshooting.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step went past the target from either side; it then stops there instead of
    // swinging back.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = 0;
    }
    return result;
}

// All four corners are needed: under rotation or a negative scale any of them can be the
// outermost.
void MapRect(const UiAffine& toParent, const UiRect& r, Vec2& lo, Vec2& hi) {
    Vec2 c[4] = {toParent.Apply(r.min()), toParent.Apply({r.x + r.width, r.y}),
                 toParent.Apply(r.max()), toParent.Apply({r.x, r.y + r.height})};
    lo = hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
}

}  // namespace

void ScrollRect::SetContent(RectTransform* content) { content_ = WeakOf(content); }

void ScrollRect::SetViewport(RectTransform* viewport) { viewport_ = WeakOf(viewport); }

void ScrollRect::RemapReferences(const CloneMap& map) {
    content_ = WeakOf(map.MapAs(content_.lock().get()));
    viewport_ = WeakOf(map.MapAs(viewport_.lock().get()));
}

void ScrollRect::OnEnable() { scene()->Service<UiSystem>().AddScrollRect(*this); }

void ScrollRect::OnDisable() {
    // Cleared so that enabling the object again does not resume an old drag or glide.
    dragging_ = false;
    velocity_ = {};
    scene()->Service<UiSystem>().RemoveScrollRect(*this);
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& content) const {
    RectTransform* c = this->content();
    if (!c) return false;
    const Transform* parent = c->transform().parent();
    if (!parent) return false;
    auto parentFrame = UiLayout::Resolve(parent->gameObject());
    auto contentFrame = UiLayout::Resolve(c->gameObject());
    const GameObject& viewObject = viewport() ? viewport()->gameObject() : gameObject();
    auto viewFrame = UiLayout::Resolve(viewObject);
    if (!parentFrame || !contentFrame || !viewFrame || !parentFrame->toScreen.Invertible())
        return false;
    // Both rectangles go through the screen into the content parent's space, since the view may
    // hang elsewhere in the tree.
    UiAffine toParent = parentFrame->toScreen.Inverse();
    MapRect(toParent * contentFrame->toScreen, contentFrame->rect, content.min, content.max);
    MapRect(toParent * viewFrame->toScreen, viewFrame->rect, view.min, view.max);
    // Content smaller than the view is treated as view-sized, grown around its pivot: it
    // cannot be scrolled, only pulled and let go.
    Vec2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float& lo = axis == 0 ? content.min.x : content.min.y;
        float& hi = axis == 0 ? content.max.x : content.max.y;
        float viewSize = axis == 0 ? view.max.x - view.min.x : view.max.y - view.min.y;
        // For a view of 0..400 and content of 300..400 with pivot y 1, the excess is 300 and all
        // of it goes below, giving 0..400.
        float excess = viewSize - (hi - lo);
        if (excess > 0) {
            float p = axis == 0 ? pivot.x : pivot.y;
            lo -= excess * p;
            hi += excess * (1 - p);
        }
    }
    return true;
}

Vec2 ScrollRect::Offset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType_ == MovementType::Unrestricted) return offset;
    Bounds view, content;
    if (!ComputeBounds(view, content)) return offset;
    // Returns the move that closes a gap after shifting the content by d. With the view at 0..400
    // and content at -600..400, d = 650 puts the low end at 50, so the answer is -50. Content is
    // at least view-sized here, so there cannot be a real gap at both ends. The 0.001 tolerance
    // keeps rounding from counting as one.
    auto axisOffset = [](float viewMin, float viewMax, float lo, float hi, float d) {
        lo += d;
        hi += d;
        float minOffset = viewMin - lo;
        float maxOffset = viewMax - hi;
        if (minOffset < -0.001f) return minOffset;
        if (maxOffset > 0.001f) return maxOffset;
        return 0.0f;
    };
    if (horizontal_)
        offset.x = axisOffset(view.min.x, view.max.x, content.min.x, content.max.x, delta.x);
    if (vertical_)
        offset.y = axisOffset(view.min.y, view.max.y, content.min.y, content.max.y, delta.y);
    return offset;
}

// Measured in the parent's space because the parent stays still while the content scrolls; in the
// content's own space the drag would shift its own reference.
bool ScrollRect::PointerInContentSpace(Vec2 screen, Vec2& out) const {
    RectTransform* c = content();
    if (!c || !c->transform().parent()) return false;
    auto frame = UiLayout::Resolve(c->transform().parent()->gameObject());
    if (!frame) return false;
    auto local = UiLayout::ScreenToLocal(*frame, screen);
    if (!local) return false;
    out = *local;
    return true;
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content();
    if (!c) return;
    Vec2 current = c->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    c->SetAnchoredPosition(position);
}

void ScrollRect::BeginDrag(Vec2 screen) {
    RectTransform* c = content();
    if (!c || !PointerInContentSpace(screen, pointerStart_)) return;
    // Catching gliding content stops it.
    velocity_ = {};
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::Drag(Vec2 screen) {
    RectTransform* c = content();
    Vec2 pointer;
    if (!dragging_ || !c || !PointerInContentSpace(screen, pointer)) return;
    // Worked out from the start of the drag, not from the last event, so rubber resistance does
    // not build up from call to call.
    Vec2 position = contentStart_ + (pointer - pointerStart_);
    // The bounds describe the content where it is now, so Offset needs the move from there.
    Vec2 offset = Offset(position - c->anchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic && (offset.x != 0 || offset.y != 0)) {
        Bounds view, content;
        if (ComputeBounds(view, content)) {
            // Adding the offset put the content right at its end; subtracting a damped share of it
            // lets the content follow the pull part of the way.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.max.x - view.min.x);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.max.y - view.min.y);
        }
    }
    SetContentPosition(position);
}

// The velocity stays, and the next Tick carries the content on with it.
void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::Tick(float dt) {
    RectTransform* c = content();
    if (!c || dt <= 0) return;
    Vec2 offset = Offset({});
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? position.x : position.y;
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType_ == MovementType::Elastic && off != 0) {
                // The spring works on the same velocity as the glide, so a fling past the end runs
                // smoothly into the pull back.
                p = SmoothDamp(p, p + off, v, elasticity_, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia_) {
                // The rate is the share of speed kept over one second, whatever the frame length:
                // at 0.25, two ticks of 0.5 s each halve the speed.
                v *= std::pow(decelerationRate_, dt);
                // Decay alone would not reach zero for a long time, and Tick would keep moving the
                // content by invisible amounts.
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType_ == MovementType::Clamped)
            position += Offset(position - c->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia_) {
        // The speed comes from how far the content really moved, so rubber resistance and locked
        // axes are included.
        Vec2 moved = (c->anchoredPosition() - previousPosition_) / dt;
        // Blending evens out jerky frames: at dt 0.02 the new speed counts for 20%, and from 0.1
        // up it replaces the old one.
        velocity_ = Vec2::Lerp(velocity_, moved, std::min(1.0f, dt * 10));
    }
    // Stored outside drags too, so the first tick of a drag measures only the movement since the
    // previous tick.
    previousPosition_ = c->anchoredPosition();
}

}  // namespace pb
