#pragma once
// A UI label in the game's font: size in canvas units, colour, one of nine alignments in its
// rectangle, and an optional outline or drop shadow for legibility over the course. Text does
// not wrap; "\n" starts a new line. Rich-text tags are shown as written.
//
// The text is rasterised at its size in screen pixels (font size x canvas scale) when the
// string, the size or the effects change; scaling the object (tweens) scales the raster.

#include <memory>
#include <string>

#include "engine/render/TextMesh.h"
#include "engine/ui/Graphic.h"

namespace pb {

class Texture;

class Text : public Graphic {
    PB_COMPONENT(Text)
  public:
    /// An outline or a shadow: its colour and its distance in canvas units.
    struct Effect {
        bool enabled = false;
        Color color = Color::Black();
        float distance = 2;
    };

    Text() : Graphic(false) {}
    Text(const Text& other);

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    const Effect& outline() const { return outline_; }
    void SetOutline(Effect e) { outline_ = e; }
    const Effect& shadow() const { return shadow_; }
    void SetShadow(Effect e) { shadow_ = e; }

    void Draw(UiPainter& painter, const UiFrame& frame, Color tint) override;

  private:
    struct Raster {
        std::shared_ptr<Texture> texture;
        int width = 0, height = 0;
    };
    void Refresh(UiPainter& painter, int pixelSize, int outlinePx);

    std::string text_;
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    Effect outline_;
    Effect shadow_;

    // What was rasterised last, so an unchanged text asks for nothing.
    std::string rasterText_;
    int rasterSize_ = 0;
    int rasterOutline_ = 0;
    TextAnchor rasterAlignment_ = TextAnchor::MiddleCenter;
    bool rasterValid_ = false;
    Raster plain_;
    Raster grown_;
};

}  // namespace pb
