/*
 * Paints shapes into a float buffer of premultiplied colour and turns it into an 8-bit image. Fill
 * and Erase share one path: Cover picks the pixels worth testing, the shape gives a signed
 * distance at each pixel's centre, and Coverage turns that into a blend weight. Each call works on
 * what earlier ones left in the buffer, so call order is stacking order. ToImage only reads the
 * buffer, so it can be called between fills.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace pb::gentextures {

Canvas::Canvas(int width, int height, float units)
    : width_(width),
      height_(height),
      scale_(static_cast<float>(width) / units),
      premultiplied_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                     Color::Clear()) {}

Canvas::Span Canvas::Cover(const Bounds& bounds, float margin) const {
    // Besides the soft edge, two spare pixels keep the whole anti-aliasing ramp inside the span.
    // The end values are exclusive, and a shape wholly off the canvas gives an empty span, so the
    // loops do not run.
    const Bounds b = bounds.Grown(margin + 2.0f * pixel());
    return {std::max(0, static_cast<int>(std::floor(b.min.x * scale_))),
            std::max(0, static_cast<int>(std::floor(b.min.y * scale_))),
            std::min(width_, static_cast<int>(std::ceil(b.max.x * scale_)) + 1),
            std::min(height_, static_cast<int>(std::ceil(b.max.y * scale_)) + 1)};
}

float Canvas::Coverage(float distance, float soften) const {
    // A one-pixel ramp centred on the outline; a softened edge is a smoothstep across
    // `soften` on both sides.
    if (soften > pixel()) {
        // Distance is negative inside the shape. With soften 2, a point 1 unit outside gives t =
        // 0.25 and coverage 0.156; coverage reaches 0 at 2 units out, which is why callers pass
        // soften to Cover as the margin.
        float t = std::clamp(0.5f - distance / (2.0f * soften), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    // At 2 pixels per unit, a point 0.25 units outside is half a pixel away and gets 0; one on the
    // outline gets 0.5.
    return std::clamp(0.5f - distance * scale_, 0.0f, 1.0f);
}

void Canvas::RecordLayers() {
    // Starts afresh: earlier layers and any earlier error are dropped, and fills made before this
    // call are not in the picture.
    layers_ = VectorPicture{size(), {}};
    error_.clear();
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, float soften) {
    // The first failure ends the recording, since a picture lacking one fill would be wrong; the
    // pixels below are painted all the same. The number in the message counts from 0.
    if (layers_ && error_.empty()) {
        const auto n = std::to_string(layers_->layers.size());
        if (!shape.vector())
            error_ = "fill " + n + ": the shape has no outline form (ring, offset or transform)";
        else if (!paint.vector())
            error_ = "fill " + n + ": the paint is a custom function";
        else
            layers_->layers.push_back({*shape.vector(), *paint.vector(), opacity, soften});
    }
    const Span s = Cover(shape.bounds(), soften);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / scale_,
                         (static_cast<float>(y) + 0.5f) / scale_};
            const float cover = Coverage(shape(p), soften) * opacity;
            if (cover <= 0.0f) continue;
            const Color c = paint(p);
            const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
            Color& dst = premultiplied_[static_cast<std::size_t>(y) * width_ + x];
            // Source-over: the paint's straight colour is multiplied by its alpha here, while dst
            // already is. White at a = 0.5 over a clear pixel stores 0.5 in all four channels.
            dst.r = c.r * a + dst.r * (1.0f - a);
            dst.g = c.g * a + dst.g * (1.0f - a);
            dst.b = c.b * a + dst.b * (1.0f - a);
            dst.a = a + dst.a * (1.0f - a);
        }
    }
}

void Canvas::Erase(const Shape& shape, float soften) {
    if (layers_ && error_.empty()) error_ = "an erase cannot be recorded as a layer";
    const Span s = Cover(shape.bounds(), soften);
    for (int y = s.y0; y < s.y1; ++y) {
        for (int x = s.x0; x < s.x1; ++x) {
            const Vec2 p{(static_cast<float>(x) + 0.5f) / scale_,
                         (static_cast<float>(y) + 0.5f) / scale_};
            const float keep = 1.0f - Coverage(shape(p), soften);
            Color& dst = premultiplied_[static_cast<std::size_t>(y) * width_ + x];
            // Colour must shrink along with alpha, or dividing by alpha in ToImage would brighten
            // what is left.
            dst = {dst.r * keep, dst.g * keep, dst.b * keep, dst.a * keep};
        }
    }
}

RgbaImage Canvas::ToImage() const {
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const auto count = premultiplied_.size();
    std::vector<Color> straight(count, Color::Clear());
    std::vector<bool> known(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const Color& c = premultiplied_[i];
        // Tests the rounded alpha, so a trace too faint for 8 bits counts as transparent and the
        // division below never meets zero.
        if (byte(c.a) == 0) continue;
        straight[i] = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
        known[i] = true;
    }
    // Two rings of edge padding: each transparent pixel beside known ones takes their mean.
    for (int pass = 0; pass < 2; ++pass) {
        // New pixels are marked in a copy, so they feed their neighbours only in the next pass.
        // Marking them in `known` would smear colour along the scan direction.
        std::vector<bool> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                if (known[i]) continue;
                float r = 0, g = 0, b = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * width_ + nx;
                        if (!known[j]) continue;
                        r += straight[j].r;
                        g += straight[j].g;
                        b += straight[j].b;
                        ++n;
                    }
                }
                if (n == 0) continue;
                straight[i] = {r / n, g / n, b / n, 0.0f};
                next[i] = true;
            }
        }
        known = std::move(next);
    }
    RgbaImage image(width_, height_);
    for (std::size_t i = 0; i < count; ++i) {
        const Color& c = straight[i];
        image.pixels[i * 4] = byte(c.r);
        image.pixels[i * 4 + 1] = byte(c.g);
        image.pixels[i * 4 + 2] = byte(c.b);
        // Alpha comes from the buffer, so padded pixels gain a colour but stay transparent.
        image.pixels[i * 4 + 3] = byte(premultiplied_[i].a);
    }
    return image;
}

}  // namespace pb::gentextures
