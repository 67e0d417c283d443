#pragma once
// A UI label in the game's font: size in canvas units, colour, one of nine alignments in its
// rectangle, and an optional outline or drop shadow for legibility over the course. "\n"
// starts a new line; with `wrap` a line too wide for the rectangle also breaks between words,
// and with `bestFit` the size shrinks (down to `minFontSize`) until the text fits the
// rectangle, for texts that come from outside (records, remote messages). Rich-text tags are
// shown as written.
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
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool on) { bestFit_ = on; }
    int minFontSize() const { return minFontSize_; }
    void SetMinFontSize(int size) { minFontSize_ = size > 0 ? size : 1; }

    void Draw(UiPainter& painter, const UiFrame& frame, Color tint) override;

    /// Size of the text block as last drawn, in canvas units ((0, 0) before the first draw).
    Vec2 drawnSize() const { return drawnSize_; }
    /// The lines as last drawn (the text with the breaks `wrap` added).
    const std::string& drawnText() const { return wrap_ || bestFit_ ? fitText_ : text_; }

  private:
    struct Raster {
        std::shared_ptr<Texture> texture;
        int width = 0, height = 0;
    };
    void Refresh(UiPainter& painter, const std::string& shown, int pixelSize, int outlinePx);
    /// Lays the text out for a box of `box` pixels starting from `pixelSize`: the breaks of
    /// `wrap` and the size of `bestFit`. Redone only when the text, the size or the box change.
    void Fit(UiPainter& painter, Vec2 box, int pixelSize, float scale);
    /// `text_` with a break before every word that would run past `width` pixels.
    std::string Wrapped(UiPainter& painter, int pixelSize, float width) const;

    std::string text_;
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    Effect outline_;
    Effect shadow_;
    bool wrap_ = false;
    bool bestFit_ = false;
    int minFontSize_ = 12;

    // The last fit: what it was made for and what it gave.
    std::string fitFor_;
    Vec2 fitBox_{-1, -1};
    int fitFrom_ = 0;
    std::string fitText_;
    int fitSize_ = 0;

    // What was rasterised last, so an unchanged text asks for nothing.
    std::string rasterText_;
    int rasterSize_ = 0;
    int rasterOutline_ = 0;
    TextAnchor rasterAlignment_ = TextAnchor::MiddleCenter;
    bool rasterValid_ = false;
    Raster plain_;
    Raster grown_;
    Vec2 drawnSize_{0, 0};
};

}  // namespace pb
