#pragma once
// Base of the UI elements that draw (Image, RawImage, Text): a colour and whether the element
// catches pointer presses (raycast target).

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiLayout.h"

namespace pb {

class UiPainter;

class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    /// Draws the element in `frame`; `tint` multiplies its colour (a pressed button's look).
    virtual void Draw(UiPainter& painter, const UiFrame& frame, Color tint) = 0;

  protected:
    explicit Graphic(bool raycastTarget = true) : raycastTarget_(raycastTarget) {}
    static Color Tinted(Color c, Color tint) {
        return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }

    Color color_ = Color::White();
    bool raycastTarget_;
};

}  // namespace pb
