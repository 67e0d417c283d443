/*
 * Draws a block of text as one textured rectangle, keeping the rasterised image between frames.
 * Setters that affect the pixels mark it dirty only on a real change, and Image() fetches a new
 * one on the next use. Colour, anchor and character size apply at draw time and leave the image
 * alone.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/render/DrawBatch.h"

namespace pb {

namespace {
constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> kAnchors{{
    {"UpperLeft", TextAnchor::UpperLeft},
    {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter},
    {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},
    {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
}};
}  // namespace

bool ParseTextAnchor(std::string_view name, TextAnchor& out) {
    for (auto& [n, a] : kAnchors) {
        if (n == name) {
            out = a;
            return true;
        }
    }
    return false;
}

Vec2 AnchorPivot(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    // Relies on the declaration order of TextAnchor: MiddleRight is 5, so column 2 and row 1,
    // giving (1, 0.5).
    int column = i % 3, row = i / 3;  // rows run upper, middle, lower
    return {0.5f * static_cast<float>(column), 1.0f - 0.5f * static_cast<float>(row)};
}

void TextMesh::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    dirty_ = true;
}

void TextMesh::SetFontSize(int size) {
    // Clamping before the comparison means an out-of-range request that lands on the current size
    // does not cause a new raster.
    size = std::clamp(size, 1, TextRenderer::kMaxPixelSize);
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void TextMesh::SetAlignment(TextAlign a) {
    if (a == alignment_) return;
    alignment_ = a;
    dirty_ = true;
}

const TextImage& TextMesh::Image(TextRenderer& text) {
    if (dirty_) {
        image_ = text.Get(text_, fontSize_, 0, alignment_);
        // Cleared even when the image came back empty, so a failed text is not requested again
        // until text, size or alignment changes.
        dirty_ = false;
    }
    return image_;
}

Vec2 TextMesh::LocalSize(TextRenderer& text) {
    const TextImage& img = Image(text);
    float unitsPerPixel = characterSize_ / 10.0f;
    return {static_cast<float>(img.width) * unitsPerPixel,
            static_cast<float>(img.height) * unitsPerPixel};
}

void TextMesh::Draw(DrawBatch& batch, TextRenderer& text) {
    // Must run before image_ is read, because LocalSize refreshes it through Image(). With
    // character size 0.1, an image 32 pixels high becomes 0.32 units.
    Vec2 size = LocalSize(text);
    const TextImage& img = image_;
    if (!img.texture) return;
    Vec2 pivot = AnchorPivot(anchor_);
    Vec2 lo{-pivot.x * size.x, -pivot.y * size.y};
    batch.AddRect(batch.MappingOf(transform()), lo, lo + size, {0, 0}, {1, 1}, img.texture.get(),
                  color_);
}

}  // namespace pb
