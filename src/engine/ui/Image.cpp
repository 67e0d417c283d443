/*
 * Turns a sprite, or flat colour without one, into triangles for the painter. Draw converts the
 * sprite's pixel rectangle to texture fractions, DrawnRect fits the element to the sprite's aspect
 * if asked, and ImageFill cuts the result down to the fill amount.
 */
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"

namespace pb {

UiRect Image::DrawnRect(const UiRect& rect) const {
    if (!preserveAspect_ || !sprite_ || rect.width <= 0 || rect.height <= 0) return rect;
    PixelRect px = sprite_->rect();
    if (px.width <= 0 || px.height <= 0) return rect;
    float aspect = px.width / px.height;
    // The element space has the pivot at the origin.
    Vec2 pivot{-rect.x / rect.width, -rect.y / rect.height};
    UiRect r = rect;
    // The spare length is shared out by the pivot. A 200x100 element with x = -100 and a square
    // sprite gets width 100 and x = -100 + 100 * 0.5 = -50.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x += (rect.width - r.width) * pivot.x;
    } else {
        r.height = rect.width / aspect;
        r.y += (rect.height - r.height) * pivot.y;
    }
    return r;
}

void Image::Draw(UiPainter& painter, const UiFrame& frame, Color tint) {
    Texture* texture = nullptr;
    UiRect uv{0, 0, 1, 1};
    if (sprite_) {
        texture = sprite_->texture().get();
        if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
        PixelRect px = sprite_->rect();
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // Element space has y up; texture rows run down from v = 0 at the top.
        uv = {px.x / tw, (px.y + px.height) / th, px.width / tw, -px.height / th};
    }
    auto& vertices = painter.scratchVertices();
    auto& indices = painter.scratchIndices();
    // The scratch buffers belong to the painter and Build only appends, so leftovers would be
    // drawn again.
    vertices.clear();
    indices.clear();
    ImageFill::Build(DrawnRect(frame.rect), uv, fillMethod_, fillAmount_, fillOrigin_,
                     fillClockwise_, vertices, indices);
    painter.Triangles(frame.toScreen, vertices, indices, texture, Tinted(color_, tint));
}

}  // namespace pb
