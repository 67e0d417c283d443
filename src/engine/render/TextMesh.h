#pragma once
// Text placed in the world (coin values). Rasterised once per distinct text and size by the
// engine's TextRenderer and tinted when drawn; unchanged text costs no rasterising.

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace pb {

/// Which point of the text block sits at the object's position.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// "UpperLeft" ... "LowerRight"; false when the name is unknown.
bool ParseTextAnchor(std::string_view name, TextAnchor& out);
/// (0, 0) for lower left, (1, 1) for upper right.
Vec2 AnchorPivot(TextAnchor anchor);

class TextMesh : public Renderer {
    PB_COMPONENT(TextMesh)
  public:
    static constexpr int kDefaultFontSize = 32;
    static constexpr float kDefaultCharacterSize = 0.1f;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    /// Pixel size the text is rasterised at (1 to TextRenderer::kMaxPixelSize).
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    /// World units per ten font pixels: a line of `fontSize` pixels is
    /// fontSize × characterSize ÷ 10 units high (before the object's scale).
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    /// How the lines of a multi-line text line up with each other.
    TextAlign alignment() const { return alignment_; }
    void SetAlignment(TextAlign a);

    /// Size of the text block in local units (rasterises the text when it changed).
    Vec2 LocalSize(TextRenderer& text);

    void Draw(DrawBatch& batch, TextRenderer& text) override;

  private:
    const TextImage& Image(TextRenderer& text);

    std::string text_;
    int fontSize_ = kDefaultFontSize;
    float characterSize_ = kDefaultCharacterSize;
    Color color_ = Color::White();
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlign alignment_ = TextAlign::Center;
    /// The rasterised text; refreshed only after a change of text, size or alignment.
    TextImage image_;
    bool dirty_ = true;
};

}  // namespace pb
