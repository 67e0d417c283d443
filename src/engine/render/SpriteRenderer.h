#pragma once
// Draws a sprite around the object's position, tinted by a colour with alpha.

#include <memory>
#include <optional>

#include "engine/render/Bounds.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace pb {

class SpriteRenderer : public Renderer {
    PB_COMPONENT(SpriteRenderer)
  public:
    /// Null draws nothing.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// Drawn size in local units: the one set, else the sprite's own size.
    Vec2 size() const;
    void SetSize(Vec2 size) { size_ = size; }
    void ResetSize() { size_.reset(); }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool on) { flipY_ = on; }
    /// World-space bounds of the drawn rectangle (axis-aligned around any rotation).
    Bounds bounds() const;

    void Draw(DrawBatch& batch, TextRenderer& text) override;

  private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
    std::optional<Vec2> size_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace pb
