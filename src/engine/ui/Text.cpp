/*
 * Lays out a label's string, has it rasterised at screen size and paints the result as textured
 * rectangles. Draw drives it: it turns canvas units into pixels, lets Fit choose line breaks and
 * size when wrapping or best fit is on, calls Refresh for the textures and then places them. Fit
 * and Refresh remember what they last worked for and return early while it matches, so calling
 * them on every draw is cheap.
 */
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

// Only the horizontal part of the anchor matters to the raster, where it lines up rows of
// different width; Draw handles the vertical part when it places the block.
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
      shadow_(other.shadow_),
      wrap_(other.wrap_),
      bestFit_(other.bestFit_),
      minFontSize_(other.minFontSize_) {}

void Text::Refresh(UiPainter& painter, const std::string& shown, int pixelSize, int outlinePx) {
    // Alignment is part of the key because the raster is made with it; colours are not, as Draw
    // applies them when painting.
    if (rasterValid_ && rasterSize_ == pixelSize && rasterOutline_ == outlinePx &&
        rasterAlignment_ == alignment_ && rasterText_ == shown)
        return;
    TextAlign align = LineAlign(alignment_);
    TextImage plain = painter.text().Get(shown, pixelSize, 0, align);
    plain_ = {plain.texture, plain.width, plain.height};
    grown_ = {};
    if (outlinePx > 0) {
        TextImage grown = painter.text().Get(shown, pixelSize, outlinePx, align);
        grown_ = {grown.texture, grown.width, grown.height};
    }
    rasterText_ = shown;
    rasterSize_ = pixelSize;
    rasterOutline_ = outlinePx;
    rasterAlignment_ = alignment_;
    rasterValid_ = true;
}

// Greedy wrapping: with room for "aa bb" but not for "aa bb cc", "cc" starts a second line. Runs
// of spaces shrink to one, and a word wider than `width` stays whole on a line of its own.
std::string Text::Wrapped(UiPainter& painter, int pixelSize, float width) const {
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && painter.text().LineWidth(joined, pixelSize) > width) {
            out += line;
            out += '\n';
            line = word;
        } else {
            line = std::move(joined);
        }
        word.clear();
    };
    for (char c : text_) {
        if (c == ' ' || c == '\n') {
            // The pending word has to join its line before the line is closed, or it would slip
            // past the break.
            flushWord();
            if (c == '\n') {
                out += line;
                out += '\n';
                line.clear();
            }
        } else {
            word += c;
        }
    }
    flushWord();
    return out + line;
}

void Text::Fit(UiPainter& painter, Vec2 box, int pixelSize, float scale) {
    if (fitFor_ == text_ && fitFrom_ == pixelSize && std::fabs(fitBox_.x - box.x) < 0.5f &&
        std::fabs(fitBox_.y - box.y) < 0.5f)
        return;
    fitFor_ = text_;
    fitFrom_ = pixelSize;
    fitBox_ = box;
    int smallest =
        bestFit_ ? std::clamp(static_cast<int>(std::lround(minFontSize_ * scale)), 1, pixelSize)
                 : pixelSize;
    // Shrinks by a tenth, rounded down, until the text fits or the floor is reached, where it is
    // accepted as it is: from 32 with a floor of 12 the sizes are 32, 28, 25, 22, 19, 17, 15, 13,
    // 12. Each size wraps anew, since the breaks move. Without best fit the floor equals the
    // start, so one pass is enough.
    for (int size = pixelSize;; size = std::max(smallest, static_cast<int>(size * 0.9f))) {
        fitSize_ = size;
        fitText_ = wrap_ ? Wrapped(painter, size, box.x) : text_;
        if (size <= smallest) return;
        int widest = 0, lines = 1, from = 0;
        // Running one step past the last character measures the final line, which has no break
        // after it.
        for (std::size_t i = 0; i <= fitText_.size(); ++i) {
            if (i < fitText_.size() && fitText_[i] != '\n') continue;
            widest =
                std::max(widest, painter.text().LineWidth(fitText_.substr(from, i - from), size));
            if (i < fitText_.size()) ++lines;
            from = static_cast<int>(i) + 1;
        }
        if (widest <= box.x && lines * painter.text().LineHeight(size) <= box.y) return;
    }
}

void Text::Draw(UiPainter& painter, const UiFrame& frame, Color tint) {
    drawnSize_ = {0, 0};
    if (text_.empty() || fontSize_ <= 0) return;
    float scale = painter.canvasScale();
    int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1,
                               TextRenderer::kMaxPixelSize);
    int outlinePx = 0;
    if (outline_.enabled && outline_.distance > 0)
        outlinePx = std::clamp(static_cast<int>(std::lround(outline_.distance * scale)), 1,
                               TextRenderer::kMaxOutlinePx);
    if (wrap_ || bestFit_) {
        Fit(painter, {frame.rect.width * scale, frame.rect.height * scale}, pixelSize, scale);
        pixelSize = fitSize_;
    }
    Refresh(painter, wrap_ || bestFit_ ? fitText_ : text_, pixelSize, outlinePx);
    if (!plain_.texture || plain_.width <= 0) return;

    const UiRect& r = frame.rect;
    float w = plain_.width / scale, h = plain_.height / scale;
    drawnSize_ = {w, h};
    Vec2 f = AnchorPivot(alignment_);
    UiRect block{r.x + (r.width - w) * f.x, r.y + (r.height - h) * f.y, w, h};
    // Unrotated and unscaled text lands on whole pixels, so it stays sharp.
    const UiAffine& m = frame.toScreen;
    if (m.b == 0 && m.c == 0 && std::fabs(m.a - scale) < 1e-4f && std::fabs(m.d + scale) < 1e-4f) {
        Vec2 topLeft = m.Apply({block.x, block.y + block.height});
        block.x += (std::round(topLeft.x) - topLeft.x) / scale;
        // Subtracted because screen y runs down: with scale 2 and a top edge at 10.25 pixels,
        // block.y rises by 0.125 units and the edge lands on 10.
        block.y -= (std::round(topLeft.y) - topLeft.y) / scale;
    }
    static constexpr UiRect kUv{0, 1, 1, -1};
    Color main = Tinted(color_, tint);
    if (shadow_.enabled) {
        UiRect s = block;
        s.x += shadow_.distance;
        s.y -= shadow_.distance;
        Color c = Tinted(shadow_.color, tint);
        // Scaled by the text's own alpha, so the shadow fades with the label.
        c.a *= main.a;
        painter.Rect(m, s, kUv, plain_.texture.get(), c);
    }
    if (grown_.texture && outlinePx > 0) {
        // Moves the larger raster down and left by the outline's width, so its letters line up
        // with the plain ones painted over it.
        float pad = outlinePx / scale;
        UiRect o{block.x - pad, block.y - pad, grown_.width / scale, grown_.height / scale};
        Color c = Tinted(outline_.color, tint);
        c.a *= main.a;
        painter.Rect(m, o, kUv, grown_.texture.get(), c);
    }
    painter.Rect(m, block, kUv, plain_.texture.get(), main);
}

}  // namespace pb
