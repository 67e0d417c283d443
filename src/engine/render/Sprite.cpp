/*
 * Builds sprites and derives their size and local bounds from the pixel rectangle, the pivot and
 * the pixels per unit.
 */
#include "engine/render/Sprite.h"

namespace pb {

// A density of zero or less falls back to the default, which keeps the divisions in size() valid.
Sprite::Sprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot, float pixelsPerUnit,
               std::string name)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit),
      name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    PixelRect rect;
    std::string name;
    if (texture) {
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        name = texture->name();
    }
    return std::make_shared<Sprite>(std::move(texture), rect, Vec2{0.5f, 0.5f},
                                    kDefaultPixelsPerUnit, std::move(name));
}

Vec2 Sprite::size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

Bounds Sprite::bounds() const {
    Vec2 s = size();
    // Offset from pivot to centre: a 2 x 1 sprite with pivot (0, 0) gets (1, 0.5).
    Vec2 c{(0.5f - pivot_.x) * s.x, (0.5f - pivot_.y) * s.y};
    return {Vec3{c, 0}, Vec3{s, 0}};
}

}  // namespace pb
