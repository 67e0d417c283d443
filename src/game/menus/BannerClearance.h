#pragma once
// Keeps a panel's buttons clear of the ad banner: while a banner covers the bottom of the
// screen, the panel (its RectTransform) glides up just far enough that its lowest element sits
// `margin` canvas units above the banner, as far as the top of the screen allows; it glides
// back when the banner goes. The panel's elements are measured only when the banner's cover,
// the screen's size or the panel's shown elements change.

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class RectTransform;

class BannerClearance : public Component, public Updatable {
    PB_COMPONENT(BannerClearance)
  public:
    BannerClearance() = default;
    BannerClearance(const BannerClearance& other)
        : Component(other), Updatable(other), margin(other.margin) {}

    /// Canvas units kept between the banner and the panel's lowest element.
    float margin = 16;

    /// The lift the panel glides to, in canvas units (0 without a banner).
    float targetLift() const { return target_; }
    /// The lift it has now.
    float lift() const { return lift_; }

    void Update() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    /// The lift that clears a banner covering `cover` of the screen's height.
    float MeasureTarget(float cover, Vec2 screen, float scale) const;
    void Apply(float lift);

    Vec2 base_{0, 0};
    float lift_ = 0;
    float target_ = 0;
    float lastCover_ = -1;
    Vec2 lastScreen_{0, 0};
    int lastShown_ = -1;
};

}  // namespace pb
