#pragma once
// Draws a vector picture (or any rectangle of it) onto an RGBA image of any size, a band of
// rows at a time so the work can be spread or stopped. Outlines are flattened to line segments
// finer than a tenth of a pixel; each pixel's coverage is the exact area of the outline over
// it (non-zero winding, unions clamped at full). Only the pixels inside each layer's bounding
// box are visited, and the paint is evaluated only where a layer covers. Soft layers are
// blurred with two box passes across their `soften` width.

#include <cstdint>
#include <vector>

#include "engine/render/ImageIO.h"
#include "engine/render/vector/VectorPicture.h"

namespace pb {

/// A rectangle of a picture in its drawing units (x0 < x1, y0 < y1).
struct VectorRegion {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const VectorRegion&) const = default;
};

class VectorRaster {
  public:
    /// Rows drawn per Step.
    static constexpr int kBandRows = 16;
    /// Largest image side drawn.
    static constexpr int kMaxSide = 8192;

    /// Prepares to draw `region` of `picture` onto `width` x `height` pixels (clamped to 1 ..
    /// kMaxSide). Keeps no reference to `picture`.
    VectorRaster(const VectorPicture& picture, VectorRegion region, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool done() const { return nextRow_ >= height_; }
    /// Draws the next band of rows; false once every row is drawn.
    bool Step();
    /// Draws what is left and hands the image over (straight alpha).
    RgbaImage Finish();

    /// The whole region at once.
    static RgbaImage Render(const VectorPicture& picture, VectorRegion region, int width,
                            int height);

  private:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        int w() const { return x1 - x0; }
        int h() const { return y1 - y0; }
        Box Intersect(const Box& o) const;
    };
    /// A segment in pixels with y0 < y1; `dir` its winding (+1 or -1).
    struct Edge {
        float x0, y0, x1, y1, dir;
    };
    struct Term {
        VectorTerm::Op op;
        std::vector<Edge> edges;
        Box box;
    };
    /// A paint in pixel space: linear t = t0 + tdx * x + tdy * y at pixel centres (x + 0.5...).
    struct Fill {
        VectorPaint::Kind kind;
        Color color;
        VectorPaint::Stops stops;
        float t0 = 0, tdx = 0, tdy = 0;
        /// Radial: centre in pixels, pixels to drawing units, 1 / radius.
        float cx = 0, cy = 0, ux = 1, uy = 1, inverseRadius = 0;
    };
    struct Layer {
        std::vector<Term> terms;
        Box box;
        Fill fill;
        float opacity = 1;
        /// Soft layers: box blur radius in pixels, and their blurred coverage over `box`.
        int blur = 0;
        std::vector<float> mask;
        bool masked = false;
    };

    void Prepare(const VectorPicture& picture);
    Vec2 ToPixels(Vec2 p) const;
    /// Flattens `part` into `out` as pixel-space edges; grows `bounds`.
    void AddOutline(const VectorPrimitive& part, std::vector<Edge>& out, float bounds[4]) const;
    int Segments(float radiusPixels, float radians) const;
    /// Coverage of `term` over `area` into `out` (area.w() x area.h(), row by row).
    void Cover(const Term& term, const Box& area, float* out);
    /// Coverage of the whole layer over `area` into `out`.
    void LayerCover(const Layer& layer, const Box& area, float* out);
    void Blur(std::vector<float>& mask, int w, int h, int radius);
    void Paint(const Layer& layer, const Box& area, const float* cover);
    Color Colour(const Fill& fill, int x, int y) const;

    int width_, height_;
    VectorRegion region_;
    float sx_, sy_;
    std::vector<Layer> layers_;
    int nextRow_ = 0;
    /// The band's premultiplied colours (kBandRows x width x 4) and scratch coverage.
    std::vector<float> band_;
    std::vector<float> accumulate_, cover_, scratch_;
    RgbaImage image_;
};

}  // namespace pb
