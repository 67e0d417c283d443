#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"

namespace pb {

void RawImage::Draw(UiPainter& painter, const UiFrame& frame, Color tint) {
    // uvRect counts v up from the bottom; texture rows run down from the top.
    UiRect uv{uvRect_.x, 1 - uvRect_.y, uvRect_.width, -uvRect_.height};
    painter.Rect(frame.toScreen, frame.rect, uv, texture_.get(), Tinted(color_, tint));
}

}  // namespace pb
