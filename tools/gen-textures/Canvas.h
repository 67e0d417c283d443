#pragma once
// A float RGBA image that shapes are painted onto. Recipes draw in their own units: a canvas
// of `units` across maps them onto its pixel width, so one recipe renders at any size.

#include <optional>
#include <string>
#include <vector>

#include "Paint.h"
#include "Shape.h"
#include "engine/render/ImageIO.h"

namespace pb::gentextures {

class Canvas {
  public:
    /// `units`: the drawing width that spans the pixel width (the height follows).
    Canvas(int width, int height, float units);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Drawing units per pixel: the width of the anti-aliasing ramp.
    float pixel() const { return 1.0f / scale_; }
    Vec2 size() const { return {width_ / scale_, height_ / scale_}; }
    Vec2 centre() const { return size() * 0.5f; }

    /// Paints `paint` over the shape, `opacity` scaling its alpha. `soften` (drawing units)
    /// widens the edge ramp beyond one pixel: for shadows and glows.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, float soften = 0.0f);
    /// Like Fill, but replaces the alpha under the shape by multiplying it with (1 - coverage):
    /// cuts holes through what was drawn before.
    void Erase(const Shape& shape, float soften = 0.0f);

    /// The picture in 8-bit straight alpha. Fully transparent pixels next to the
    /// drawing take the colour of their neighbours, so filtered sampling at the edges does
    /// not pull in a dark fringe; the rest are black, which keeps the PNG small.
    RgbaImage ToImage() const;

    /// Keeps every later Fill as a layer of a vector picture too (the canvas's drawing size).
    void RecordLayers();
    /// The recorded picture; null when not recording or when a fill had no vector form
    /// (recordError says which).
    const VectorPicture* layers() const { return error_.empty() && layers_ ? &*layers_ : nullptr; }
    const std::string& recordError() const { return error_; }

  private:
    struct Span {
        int x0, y0, x1, y1;
    };
    Span Cover(const Bounds& bounds, float margin) const;
    float Coverage(float distance, float soften) const;

    int width_;
    int height_;
    float scale_;
    std::vector<Color> premultiplied_;
    std::optional<VectorPicture> layers_;
    std::string error_;
};

}  // namespace pb::gentextures
