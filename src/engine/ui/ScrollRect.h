#pragma once
// A scroll view: dragging inside it moves its content (a RectTransform below the viewport);
// after release the content glides on and slows down (inertia), and content dragged past its
// ends springs back (elastic) or stops there (clamped). Runs on unscaled time, so it works
// while game time stands still.

#include <memory>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace pb {

class RectTransform;

class ScrollRect : public Component {
    PB_COMPONENT(ScrollRect)
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.lock().get(); }
    void SetContent(RectTransform* content);
    /// The rectangle that shows the content; null: this object's own.
    RectTransform* viewport() const { return viewport_.lock().get(); }
    void SetViewport(RectTransform* viewport);

    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    /// Fraction of the speed kept after one second of gliding (0..1).
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType t) { movementType_ = t; }
    /// Seconds an elastic spring-back takes, roughly.
    float elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }

    /// Content speed in canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }

    /// Ends a glide or spring-back where it stands (a press on the view does this).
    void StopMovement() { velocity_ = {}; }

    // Called by UiSystem with screen points (pixels).
    void BeginDrag(Vec2 screen);
    void Drag(Vec2 screen);
    void EndDrag();
    /// Gliding and springing back; once per frame.
    void Tick(float unscaledDeltaTime);

    void RemapReferences(const CloneMap& map) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Bounds {
        Vec2 min, max;
    };
    RectTransform& ViewRect() const;
    /// The content's and the viewport's extents in the content's parent space.
    bool ComputeBounds(Bounds& view, Bounds& content) const;
    /// How far the content, moved by `delta`, has to move back to sit inside the viewport.
    Vec2 Offset(Vec2 delta) const;
    bool PointerInContentSpace(Vec2 screen, Vec2& out) const;
    void SetContentPosition(Vec2 position);

    std::weak_ptr<RectTransform> content_;
    std::weak_ptr<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = false;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 previousPosition_{};
};

}  // namespace pb
