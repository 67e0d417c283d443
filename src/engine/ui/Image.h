#pragma once
// A UI picture: a sprite stretched over the element's rectangle (or flat colour without one),
// optionally kept at the sprite's aspect, and optionally only partly shown (fill amount).

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"

namespace pb {

class Sprite;

class Image : public Graphic {
    PB_COMPONENT(Image)
  public:
    /// Null draws the rectangle in flat colour.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    /// 0..1 (clamped); used when the fill method is not None.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { fillClockwise_ = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    /// The part of `rect` the sprite covers: all of it, or the largest rectangle of the
    /// sprite's aspect placed by the pivot when preserveAspect is on.
    UiRect DrawnRect(const UiRect& rect) const;

    void Draw(UiPainter& painter, const UiFrame& frame, Color tint) override;

  private:
    std::shared_ptr<Sprite> sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = FillOrigin::Bottom;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace pb
