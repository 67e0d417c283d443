#pragma once
// A UI picture straight from a texture (a downloaded poster, a screenshot), showing the part
// `uvRect` of it (x, y from the bottom left, in fractions of the texture).

#include <memory>

#include "engine/ui/Graphic.h"

namespace pb {

class Texture;

class RawImage : public Graphic {
    PB_COMPONENT(RawImage)
  public:
    /// Null draws the rectangle in flat colour.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    UiRect uvRect() const { return uvRect_; }
    void SetUvRect(UiRect r) { uvRect_ = r; }

    void Draw(UiPainter& painter, const UiFrame& frame, Color tint) override;

  private:
    std::shared_ptr<Texture> texture_;
    UiRect uvRect_{0, 0, 1, 1};
};

}  // namespace pb
