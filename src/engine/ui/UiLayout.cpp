/*
 * Turns placed, scaled and rotated elements into frames: a rectangle around the element's pivot
 * plus an affine map to pixels. CanvasFrame starts a chain and Child adds one link to it; Resolve
 * climbs to the canvas first and composes the links as the recursion returns. The point and bounds
 * queries work on a finished frame alone.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace pb {

UiFrame UiLayout::CanvasFrame(const Canvas& canvas, Vec2 screen) {
    float s = canvas.ScaleFactorFor(screen);
    // Canvas units with y up onto pixels with y down.
    UiAffine toScreen{s, 0, 0, -s, 0, screen.y};
    // With s = 2 on a 1280x720 screen the rectangle is 640x360 units, and its top-left corner (0,
    // 360) maps to pixel (0, 0).
    return {toScreen, {0, 0, screen.x / s, screen.y / s}};
}

UiFrame UiLayout::Child(const UiFrame& parent, const GameObject& child, float extraScale) {
    const auto* rt = child.GetComponent<RectTransform>();
    RectTransform::Placement place =
        rt ? rt->PlaceIn(parent.rect) : RectTransform::Fill(parent.rect);
    Vec2 pivot = rt ? rt->pivot() : Vec2{0.5f, 0.5f};

    const Transform& t = child.transform();
    Vec3 offset = t.localPosition();
    Vec3 scale = t.localScale();
    UiAffine local{scale.x * extraScale,
                   0,
                   0,
                   scale.y * extraScale,
                   place.pivotPosition.x + offset.x,
                   place.pivotPosition.y + offset.y};
    Quat q = t.localRotation();
    if (!(q == Quat::Identity())) {
        // Orthographic projection of the rotated axes (a z rotation in practice).
        Vec3 ex = q * Vec3{1, 0, 0};
        Vec3 ey = q * Vec3{0, 1, 0};
        local.a = ex.x * scale.x * extraScale;
        local.b = ex.y * scale.x * extraScale;
        local.c = ey.x * scale.y * extraScale;
        local.d = ey.y * scale.y * extraScale;
    }
    // The origin has to be the pivot so that scale and rotation act about it: size 100x40 with
    // pivot (0.5, 0.5) gives {-50, -20, 100, 40}.
    UiRect rect{-place.size.x * pivot.x, -place.size.y * pivot.y, place.size.x, place.size.y};
    return {parent.toScreen * local, rect};
}

std::optional<UiFrame> UiLayout::Resolve(const GameObject& object) {
    // Hidden panels and templates still have rectangles: an enabled canvas is a root even while
    // its object is switched off.
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->enabled())
        return CanvasFrame(*canvas, canvas->screenSize());
    const Transform* parent = object.transform().parent();
    if (!parent) return std::nullopt;
    auto parentFrame = Resolve(parent->gameObject());
    if (!parentFrame) return std::nullopt;
    // The extra scale stays 1 here, so a resolved frame leaves out a button's pressed scale.
    return Child(*parentFrame, object);
}

std::optional<Vec2> UiLayout::ScreenToLocal(const UiFrame& frame, Vec2 screen) {
    if (!frame.toScreen.Invertible()) return std::nullopt;
    return frame.toScreen.Inverse().Apply(screen);
}

bool UiLayout::Contains(const UiFrame& frame, Vec2 screen) {
    auto local = ScreenToLocal(frame, screen);
    return local && frame.rect.Contains(*local);
}

UiRect UiLayout::ScreenBounds(const UiFrame& frame) {
    const UiRect& r = frame.rect;
    // Two corners are not enough under rotation: a 100x100 square turned by 45 degrees spans about
    // 141x141 pixels at scale 1.
    Vec2 corners[4] = {frame.toScreen.Apply(r.min()), frame.toScreen.Apply({r.x + r.width, r.y}),
                       frame.toScreen.Apply(r.max()), frame.toScreen.Apply({r.x, r.y + r.height})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace pb
