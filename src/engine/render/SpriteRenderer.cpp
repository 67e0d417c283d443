/*
 * Turns a sprite, its pivot and an optional size override into one tinted rectangle for the draw
 * batch. Draw and bounds() build the rectangle the same way from size() and the pivot, so both
 * describe the same area.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <utility>

#include "engine/render/DrawBatch.h"
#include "engine/scene/Transform.h"

namespace pb {

Vec2 SpriteRenderer::size() const {
    if (size_) return *size_;
    return sprite_ ? sprite_->size() : Vec2{};
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite_) return {Vec3{transform().position()}, {}};
    Vec2 s = size();
    Vec2 pivot = sprite_->pivot();
    Vec2 lo{-pivot.x * s.x, -pivot.y * s.y};
    Vec2 hi = lo + s;
    Vec3 corners[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    // Starting from a real corner rather than zero keeps the origin out of the box when the object
    // is elsewhere.
    Vec3 mn = transform().TransformPoint(corners[0]), mx = mn;
    for (Vec3 c : corners) {
        Vec3 w = transform().TransformPoint(c);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y), std::min(mn.z, w.z)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y), std::max(mx.z, w.z)};
    }
    return {(mn + mx) * 0.5f, mx - mn};
}

void SpriteRenderer::Draw(DrawBatch& batch, TextRenderer&) {
    if (!sprite_ || !sprite_->texture()) return;
    Texture& tex = *sprite_->texture();
    if (tex.width() <= 0 || tex.height() <= 0) return;
    Vec2 s = size();
    Vec2 pivot = sprite_->pivot();
    Vec2 lo{-pivot.x * s.x, -pivot.y * s.y};
    PixelRect r = sprite_->rect();
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    // In a 256 pixel wide texture, a rectangle at x 64 with width 32 spans u 0.25 to 0.375.
    Vec2 uvMin{r.x / tw, r.y / th};
    Vec2 uvMax{(r.x + r.width) / tw, (r.y + r.height) / th};
    // Only texture coordinates are swapped, so a flipped sprite keeps its place and its bounds.
    if (flipX_) std::swap(uvMin.x, uvMax.x);
    if (flipY_) std::swap(uvMin.y, uvMax.y);
    batch.AddRect(batch.MappingOf(transform()), lo, lo + s, uvMin, uvMax, &tex, color_);
}

}  // namespace pb
