#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiPainter.h"

namespace pb {

// Out of line: inlined with a literal, GCC 12 warns falsely inside std::string (-Wrestrict).
void Text::SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

namespace {

TextAlign LineAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextAlign::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}

}  // namespace

// A copy shares nothing rasterised with the original; it asks for its own on first draw.
Text::Text(const Text& other)
    : Graphic(other),
      text_(other.text_),
      fontSize_(other.fontSize_),
      alignment_(other.alignment_),
      outline_(other.outline_),
      shadow_(other.shadow_) {}

void Text::Refresh(UiPainter& painter, int pixelSize, int outlinePx) {
    if (rasterValid_ && rasterSize_ == pixelSize && rasterOutline_ == outlinePx &&
        rasterAlignment_ == alignment_ && rasterText_ == text_)
        return;
    TextAlign align = LineAlign(alignment_);
    TextImage plain = painter.text().Get(text_, pixelSize, 0, align);
    plain_ = {plain.texture, plain.width, plain.height};
    grown_ = {};
    if (outlinePx > 0) {
        TextImage grown = painter.text().Get(text_, pixelSize, outlinePx, align);
        grown_ = {grown.texture, grown.width, grown.height};
    }
    rasterText_ = text_;
    rasterSize_ = pixelSize;
    rasterOutline_ = outlinePx;
    rasterAlignment_ = alignment_;
    rasterValid_ = true;
}

void Text::Draw(UiPainter& painter, const UiFrame& frame, Color tint) {
    if (text_.empty() || fontSize_ <= 0) return;
    float scale = painter.canvasScale();
    int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1,
                               TextRenderer::kMaxPixelSize);
    int outlinePx = 0;
    if (outline_.enabled && outline_.distance > 0)
        outlinePx = std::clamp(static_cast<int>(std::lround(outline_.distance * scale)), 1,
                               TextRenderer::kMaxOutlinePx);
    Refresh(painter, pixelSize, outlinePx);
    if (!plain_.texture || plain_.width <= 0) return;

    const UiRect& r = frame.rect;
    float w = plain_.width / scale, h = plain_.height / scale;
    Vec2 f = AnchorPivot(alignment_);
    UiRect block{r.x + (r.width - w) * f.x, r.y + (r.height - h) * f.y, w, h};
    // Unrotated and unscaled text lands on whole pixels, so it stays sharp.
    const UiAffine& m = frame.toScreen;
    if (m.b == 0 && m.c == 0 && std::fabs(m.a - scale) < 1e-4f && std::fabs(m.d + scale) < 1e-4f) {
        Vec2 topLeft = m.Apply({block.x, block.y + block.height});
        block.x += (std::round(topLeft.x) - topLeft.x) / scale;
        block.y -= (std::round(topLeft.y) - topLeft.y) / scale;
    }
    static constexpr UiRect kUv{0, 1, 1, -1};
    Color main = Tinted(color_, tint);
    if (shadow_.enabled) {
        UiRect s = block;
        s.x += shadow_.distance;
        s.y -= shadow_.distance;
        Color c = Tinted(shadow_.color, tint);
        c.a *= main.a;
        painter.Rect(m, s, kUv, plain_.texture.get(), c);
    }
    if (grown_.texture && outlinePx > 0) {
        float pad = outlinePx / scale;
        UiRect o{block.x - pad, block.y - pad, grown_.width / scale, grown_.height / scale};
        Color c = Tinted(outline_.color, tint);
        c.a *= main.a;
        painter.Rect(m, o, kUv, grown_.texture.get(), c);
    }
    painter.Rect(m, block, kUv, plain_.texture.get(), main);
}

}  // namespace pb
