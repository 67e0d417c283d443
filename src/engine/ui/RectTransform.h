#pragma once
// The layout of a UI element inside its parent's rectangle: anchors (fractions of the parent
// rectangle), pivot (fraction of its own), anchored position (pivot offset from the anchor
// point) and size delta (size beyond the anchors' span), in canvas units with y up.
//
// The object's Transform adds to the layout: local x/y offset the element, local scale and z
// rotation apply around the pivot (tweens of UI objects use these).

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace pb {

class RectTransform : public Component {
    PB_COMPONENT(RectTransform)
  public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 v) { pivot_ = v; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }

    /// Where the element lands inside a parent rectangle given in the parent's local space.
    struct Placement {
        Vec2 pivotPosition;  ///< in the parent's local space
        Vec2 size;
    };
    Placement PlaceIn(const UiRect& parentRect) const;
    /// The layout of an object without a RectTransform: it fills its parent.
    static Placement Fill(const UiRect& parentRect);

    /// The element's rectangle in its own space (pivot at the origin), laid out in its current
    /// parent chain, also while hidden; zero when the object is under no Canvas.
    UiRect rect() const;
    /// Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

  private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace pb
