#pragma once
// Draws UI triangles with SDL_RenderGeometry in screen pixels. One painter per UI system; its
// buffers are kept from frame to frame, so steady drawing does not allocate.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiRect.h"

struct SDL_Texture;

namespace pb {

class RenderDevice;
class TextRenderer;
class Texture;

/// A point of an element's geometry in its own space, with its texture coordinate.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
};

class UiPainter {
  public:
    /// Begins a pass on `device`; `text` rasterises Text elements; `canvasScale` is the pixels
    /// per canvas unit of the canvas being drawn.
    void Begin(RenderDevice& device, TextRenderer& text);
    void End();

    RenderDevice& device() const { return *device_; }
    TextRenderer& text() const { return *text_; }
    float canvasScale() const { return canvasScale_; }
    void SetCanvasScale(float s) { canvasScale_ = s; }

    /// Triangles given in element space, mapped to the screen by `toScreen`. A null texture
    /// draws flat colour. A textured rectangle (four corners, triangles 0 1 2 and 0 2 3) that
    /// is large, magnified and axis-aligned on screen is blitted instead (see
    /// kMaxGeometrySpan).
    void Triangles(const UiAffine& toScreen, std::span<const UiVertex> vertices,
                   std::span<const int> indices, Texture* texture, Color color);
    /// A rectangle of element space showing `uv` (u0, v0 at the rectangle's min corner, the
    /// rectangle's size in uv as width/height; either may be negative).
    void Rect(const UiAffine& toScreen, const UiRect& rect, const UiRect& uv, Texture* texture,
              Color color);

    /// Drawing is limited to this screen rectangle; nullopt: the whole screen.
    void SetClip(const std::optional<UiRect>& screenRect);
    const std::optional<UiRect>& clip() const { return clip_; }

    /// Scratch buffers for geometry builders (cleared by the user).
    std::vector<UiVertex>& scratchVertices() { return scratchVertices_; }
    std::vector<int>& scratchIndices() { return scratchIndices_; }

    /// Draw calls (triangle lists and blits) since Begin.
    int drawCalls() const { return drawCalls_; }

    /// Screen pixels times texels along one axis beyond which SDL's software renderer maps a
    /// texture onto triangles wrongly (parts shift or vanish, or it crashes); such rectangles
    /// are blitted when they are axis-aligned.
    static constexpr float kMaxGeometrySpan = 524288;

  private:
    /// Four vertices of an axis-aligned rectangle in the order Rect and the fills give them.
    static bool IsRectQuad(std::span<const UiVertex> vertices, std::span<const int> indices);
    /// Blits the rectangle when it is axis-aligned and too large for the triangle path.
    /// False when the triangles should draw it.
    bool BlitRect(const UiAffine& toScreen, const UiRect& rect, const UiRect& uv, Texture& texture,
                  Color color);

    /// Same layout as SDL_Vertex (checked where it is handed to SDL).
    struct ScreenVertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    RenderDevice* device_ = nullptr;
    TextRenderer* text_ = nullptr;
    float canvasScale_ = 1;
    std::optional<UiRect> clip_;
    static constexpr size_t kMinVertices = 256;
    std::vector<ScreenVertex> vertices_;
    std::vector<UiVertex> scratchVertices_;
    std::vector<int> scratchIndices_;
    int drawCalls_ = 0;
};

}  // namespace pb
