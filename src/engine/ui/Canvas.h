#pragma once
// The root of a UI tree, laid over the whole screen. Its canvas units scale with the screen
// from a reference resolution: the scale factor blends (in log space) between matching the
// width and matching the height, as `match` goes from 0 to 1. A minimum width keeps a layout
// made for landscape screens whole on a narrow (portrait) one: the scale shrinks until the
// screen holds that many canvas units across.

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace pb {

class Canvas : public Component {
    PB_COMPONENT(Canvas)
  public:
    Vec2 referenceResolution() const { return referenceResolution_; }
    /// Components must be positive.
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    float match() const { return match_; }
    /// 0 matches the width, 1 the height; clamped to 0..1.
    void SetMatch(float m) { match_ = m < 0 ? 0 : (m > 1 ? 1 : m); }
    /// Canvas units the screen holds across at least; 0: no minimum.
    float minWidth() const { return minWidth_; }
    void SetMinWidth(float w) { minWidth_ = w > 0 ? w : 0; }
    /// Canvases draw in increasing order (ties: the order they became live); later on top.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    static float ScaleFactor(Vec2 screen, Vec2 reference, float match);
    /// This canvas's scale for a screen of `screen` pixels: the blend, lowered to keep the
    /// minimum width.
    float ScaleFactorFor(Vec2 screen) const;
    /// For the scene's current drawable size (1 outside a scene).
    float scaleFactor() const;
    /// The drawable size in pixels this canvas lays out for.
    Vec2 screenSize() const;
    /// The whole screen in canvas units: (0, 0) bottom left.
    UiRect rect() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Vec2 referenceResolution_{1920, 1080};
    float match_ = 0.5f;
    float minWidth_ = 0;
    int sortingOrder_ = 0;
};

}  // namespace pb
