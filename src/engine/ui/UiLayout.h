#pragma once
// Resolves UI elements to the screen: each element's rectangle in its own space and the map
// from that space to screen pixels (y down), composed through the parent chain up to the
// canvas. Drawing walks the tree top-down with Child; single look-ups use Resolve.

#include <optional>

#include "engine/ui/UiAffine.h"
#include "engine/ui/UiRect.h"

namespace pb {

class Canvas;
class GameObject;

struct UiFrame {
    /// Element space (canvas units, pivot at the origin, y up) to screen pixels.
    UiAffine toScreen;
    /// The element's rectangle in its own space.
    UiRect rect;
};

class UiLayout {
  public:
    /// The canvas itself: the whole screen.
    static UiFrame CanvasFrame(const Canvas& canvas, Vec2 screenSize);
    /// A child laid out in its parent's frame; `extraScale` multiplies its own scale (a
    /// button's pressed look).
    static UiFrame Child(const UiFrame& parent, const GameObject& child, float extraScale = 1);
    /// The frame of any object under a canvas (the nearest enabled Canvas on it or above it,
    /// active or not), or nullopt.
    static std::optional<UiFrame> Resolve(const GameObject& object);

    /// A screen point in the element's own space; nullopt when the element is collapsed
    /// (scale 0) and so covers no point.
    static std::optional<Vec2> ScreenToLocal(const UiFrame& frame, Vec2 screen);
    /// Whether the screen point falls inside the element's rectangle.
    static bool Contains(const UiFrame& frame, Vec2 screen);
    /// Axis-aligned screen bounds of the element's rectangle.
    static UiRect ScreenBounds(const UiFrame& frame);
};

}  // namespace pb
