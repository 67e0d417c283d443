#pragma once
// A rectangle of a texture drawn at a fixed number of pixels per world unit around a pivot.

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Bounds.h"
#include "engine/render/Texture.h"

namespace pb {

/// A rectangle in pixels; for sprites (0, 0) is the texture's top-left pixel.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Sprite {
  public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// `pivot` is relative to the rectangle: (0, 0) its bottom-left, (0.5, 0.5) its centre.
    Sprite(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit, std::string name = {});
    /// The whole texture, centre pivot, 100 pixels a unit, named after the texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    PixelRect rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Size in world units (rectangle ÷ pixels per unit).
    Vec2 size() const;
    /// Local bounds around the pivot, z size 0.
    Bounds bounds() const;

  private:
    std::shared_ptr<Texture> texture_;
    PixelRect rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

}  // namespace pb
