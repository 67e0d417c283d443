/*
 * Computes where an element lies in its parent from anchors, pivot and offsets. PlaceIn does the
 * arithmetic for a given parent rectangle, while rect() and SetSizeWithCurrentAnchors first have
 * UiLayout resolve the real one.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiLayout.h"

namespace pb {

RectTransform::Placement RectTransform::PlaceIn(const UiRect& parent) const {
    Vec2 lo{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
    Vec2 hi{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
    Vec2 span = hi - lo;
    Vec2 reference{lo.x + span.x * pivot_.x, lo.y + span.y * pivot_.y};
    // Anchors 0 and 1 in a parent 400 wide span 400, so a sizeDelta of -20 gives a width of 380.
    return {reference + anchoredPosition_, span + sizeDelta_};
}

RectTransform::Placement RectTransform::Fill(const UiRect& parent) {
    return {parent.center(), parent.size()};
}

UiRect RectTransform::rect() const {
    auto frame = UiLayout::Resolve(gameObject());
    return frame ? frame->rect : UiRect{};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // The parent's size is what the anchors span a fraction of.
    UiRect parentRect;
    if (const Transform* p = transform().parent()) {
        if (auto frame = UiLayout::Resolve(p->gameObject())) parentRect = frame->rect;
    }
    // The inverse of PlaceIn: for size 250 with anchors 0 to 0.5 in a parent 400 wide, sizeDelta
    // is 250 - 200 = 50.
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentRect.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentRect.height * (anchorMax_.y - anchorMin_.y);
}

}  // namespace pb
