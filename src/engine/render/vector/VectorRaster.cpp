/*
 * Draws a region of a vector picture into an RGBA image, a band of rows at a time. The constructor
 * calls Prepare, which flattens each visible layer into edges in pixel space with a bounding box
 * and a ready-to-sample fill. Each Step then works out the layers' coverage of the next band,
 * paints them in order into a premultiplied float buffer and converts that to straight bytes.
 * nextRow_ moves only downwards, which lets soft layers build a blurred mask once and drop it when
 * the bands have passed. Finish runs the steps left and gives the image away.
 */
#include "engine/render/vector/VectorRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pb {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
/// Flattening tolerance: how far a segment may stray from the curve, in pixels.
constexpr float kTolerance = 0.1f;
// Caps the work on hugely magnified curves; past it, segments may stray further than kTolerance.
constexpr int kMaxSegments = 4096;
/// Widest blur, in pixels each side of an edge per pass: far beyond any picture's need, and it
/// bounds a soft layer's coverage buffer to the image grown by twice this.
constexpr int kMaxBlur = 64;

/// Integral of clamp(c + 1 - x, 0, 1) dx up to x: the part of column c right of an edge at x.
float RightArea(float c, float x) {
    // Left of the column the integrand is 1, so the integral is x itself; past it the total stays
    // at c + 0.5. Both ends meet the middle formula, so there is no jump between the cases.
    if (x <= c) return x;
    if (x >= c + 1) return c + 0.5f;
    const float t = x - c;
    return x - 0.5f * t * t;
}

/// Adds an edge piece inside one row, from x = a to x = b (within 0 .. width of `acc`'s row),
/// of signed height `d`, to the row's coverage differences `acc`.
void AddCell(float* acc, float a, float b, float d) {
    // acc holds differences: Cover's running sum turns them into coverage. An edge from x = 0.5 to
    // 1.5 with d = 1 covers 0.125 of column 0 and 0.875 of column 1, so it adds 0.125, 0.75 and
    // 0.125 to columns 0, 1 and 2, and the sum stays at 1 from there on.
    const float left = std::min(a, b), right = std::max(a, b);
    const int c0 = static_cast<int>(std::floor(left));
    // An edge ending exactly at x = 2 stops in column 1. The max is for an upright edge on a
    // column border, where ceil - 1 would fall before c0.
    const int c1 = std::max(c0, static_cast<int>(std::ceil(right)) - 1);
    const float span = right - left;
    float previous = 0;
    for (int c = c0; c <= c1; ++c) {
        const float fc = static_cast<float>(c);
        float f;
        // For a nearly upright edge the division below would blow up, so the mean x decides: at x
        // = 0.25, column 0 is covered by 0.75.
        if (span < 1e-6f) {
            f = std::clamp(fc + 1 - 0.5f * (left + right), 0.0f, 1.0f);
        } else {
            f = (RightArea(fc, right) - RightArea(fc, left)) / span;
        }
        f *= d;
        acc[c] += f - previous;
        previous = f;
    }
    // Passes on what is left of d, so that every column further right sums to the full height.
    acc[c1 + 1] += d - previous;
}

}  // namespace

// Boxes that do not meet give an end before its start, so callers test empty() before using the
// sizes.
VectorRaster::Box VectorRaster::Box::Intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

VectorRaster::VectorRaster(const VectorPicture& picture, VectorRegion region, int width, int height)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      region_(region),
      image_(width_, height_) {
    const float rw = region.x1 - region.x0, rh = region.y1 - region.y0;
    // Pixels per drawing unit on each axis: a region 60 units wide on 1200 pixels gives 20. An
    // empty region falls back to 1 rather than dividing by zero.
    sx_ = rw > 0 ? static_cast<float>(width_) / rw : 1.0f;
    sy_ = rh > 0 ? static_cast<float>(height_) / rh : 1.0f;
    band_.resize(static_cast<std::size_t>(kBandRows) * width_ * 4);
    Prepare(picture);
}

Vec2 VectorRaster::ToPixels(Vec2 p) const {
    return {(p.x - region_.x0) * sx_, (p.y - region_.y0) * sy_};
}

// A chord over the angle s strays r * (1 - cos(s / 2)) from its circle; solving that for
// kTolerance gives the step. At radius 10 the step is about 0.283 radians, so a full turn takes 23
// segments. At or below the tolerance the acos formula no longer applies and two segments do.
int VectorRaster::Segments(float radiusPixels, float radians) const {
    if (radiusPixels <= kTolerance) return 2;
    const float step = 2.0f * std::acos(1.0f - kTolerance / radiusPixels);
    const float n = std::ceil(radians / std::max(step, 1e-4f));
    return static_cast<int>(std::clamp(n, 2.0f, static_cast<float>(kMaxSegments)));
}

void VectorRaster::AddOutline(const VectorPrimitive& part, std::vector<Edge>& out,
                              float bounds[4]) const {
    std::vector<Vec2> pts;
    // The larger scale sets the segment count, so curves stay within tolerance on both axes when
    // the pixels are not square in drawing units.
    const float scale = std::max(sx_, sy_);
    // Points on the ellipse around `c` with radii `r`, from angle a0 to a1 (radians).
    auto arc = [&](Vec2 c, Vec2 r, float a0, float a1) {
        const int n = Segments(std::max(r.x, r.y) * scale, std::fabs(a1 - a0));
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
            pts.push_back(ToPixels({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)}));
        }
    };
    switch (part.kind) {
        case VectorPrimitive::Kind::Polygon:
            for (Vec2 p : part.points) pts.push_back(ToPixels(p));
            break;
        case VectorPrimitive::Kind::Ellipse:
            arc(part.centre, part.extent, 0, 2 * kPi);
            break;
        case VectorPrimitive::Kind::Rect: {
            const Vec2 h = part.extent;
            // The corner radius is limited to the shorter half side; beyond it, opposite corners
            // would overlap and turn the outline inside out.
            const float r = std::clamp(part.radius, 0.0f, std::min(h.x, h.y));
            const Vec2 c = part.centre;
            const Vec2 in{h.x - r, h.y - r};
            if (r <= 0) {
                for (Vec2 p : {Vec2{c.x - h.x, c.y - h.y}, Vec2{c.x + h.x, c.y - h.y},
                               Vec2{c.x + h.x, c.y + h.y}, Vec2{c.x - h.x, c.y + h.y}})
                    pts.push_back(ToPixels(p));
            } else {
                // The four quarter arcs follow each other by angle, and the straight sides come
                // from joining the end of one to the start of the next.
                arc({c.x + in.x, c.y + in.y}, {r, r}, 0, 0.5f * kPi);
                arc({c.x - in.x, c.y + in.y}, {r, r}, 0.5f * kPi, kPi);
                arc({c.x - in.x, c.y - in.y}, {r, r}, kPi, 1.5f * kPi);
                arc({c.x + in.x, c.y - in.y}, {r, r}, 1.5f * kPi, 2 * kPi);
            }
            break;
        }
        case VectorPrimitive::Kind::Capsule: {
            const Vec2 a = part.points.at(0), b = part.points.at(1);
            const Vec2 r{part.radius, part.radius};
            const Vec2 d = b - a;
            // Coinciding ends give no direction for the caps, so the capsule becomes a full
            // circle.
            if (d.Length() < 1e-6f) {
                arc(a, r, 0, 2 * kPi);
                break;
            }
            // For a = (0, 0) and b = (10, 0) the normal is 90 degrees, straight down on screen.
            // The cap at a then sweeps 90 to 270 through the left and the one at b 270 to 450
            // through the right, and joining them draws both long sides.
            const float normal = std::atan2(d.x, -d.y);  // direction of (-d.y, d.x)
            arc(a, r, normal, normal + kPi);
            arc(b, r, normal + kPi, normal + 2 * kPi);
            break;
        }
        case VectorPrimitive::Kind::Arc: {
            const float a0 = part.from * kPi / 180, a1 = part.to * kPi / 180;
            const float half = part.width * 0.5f;
            const Vec2 c = part.centre;
            const float outer = part.radius + half, inner = part.radius - half;
            const Vec2 e0 = c + Vec2{std::cos(a0), std::sin(a0)} * part.radius;
            const Vec2 e1 = c + Vec2{std::cos(a1), std::sin(a1)} * part.radius;
            // One closed walk: along the outer side, round the end cap, back along the inner side
            // and round the start cap. Each piece starts where the previous one stopped, so the
            // order and the sweep directions belong together.
            arc(c, {outer, outer}, a0, a1);
            arc(e1, {half, half}, a1, a1 + kPi);
            arc(c, {inner, inner}, a1, a0);
            arc(e0, {half, half}, a0 + kPi, a0 + 2 * kPi);
            break;
        }
    }
    if (pts.size() < 3) return;
    // Every outline turns the same way, so overlapping parts add up rather than cancel.
    float area = 0;
    // Sums twice the signed area, of which only the sign is used. j trails i by one and starts at
    // the last point, which closes the outline.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        area += (pts[j].x - pts[i].x) * (pts[j].y + pts[i].y);
    const float turn = area < 0 ? -1.0f : 1.0f;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2 p = pts[j], q = pts[i];
        bounds[0] = std::min(bounds[0], q.x);
        bounds[1] = std::min(bounds[1], q.y);
        bounds[2] = std::max(bounds[2], q.x);
        bounds[3] = std::max(bounds[3], q.y);
        // A level edge has no height and so adds no coverage, and Cover would divide by that zero
        // height. Its points have already widened the bounds.
        if (p.y == q.y || !std::isfinite(p.x + p.y + q.x + q.y)) continue;
        // Edges are stored top to bottom, so y0 < y1 always holds for Cover; the sign keeps the
        // direction in which the outline ran.
        if (p.y < q.y)
            out.push_back({p.x, p.y, q.x, q.y, turn});
        else
            out.push_back({q.x, q.y, p.x, p.y, -turn});
    }
}

// Copies or converts all that drawing needs, so the picture may be destroyed once the constructor
// returns, as VectorDrawJob::Work does.
void VectorRaster::Prepare(const VectorPicture& picture) {
    const Box image{0, 0, width_, height_};
    auto boxOf = [](const float b[4], int grow) {
        // Far-off lows stop at -1e8 and highs at 1e8, which fits an int with room for growing the
        // box.
        auto lo = [](float v) { return static_cast<int>(std::max(std::floor(v), -1e8f)); };
        auto hi = [](float v) { return static_cast<int>(std::min(std::ceil(v), 1e8f)); };
        return Box{lo(b[0]) - grow, lo(b[1]) - grow, hi(b[2]) + grow, hi(b[3]) + grow};
    };
    const float scale = std::min(sx_, sy_);
    for (const VectorLayer& source : picture.layers) {
        if (source.shape.terms.empty() || source.opacity <= 0) continue;
        Layer layer;
        layer.opacity = source.opacity;
        const float softPixels = source.soften * scale;
        if (softPixels > 1.0f)
            layer.blur = std::clamp(
                static_cast<int>(std::lround(std::min(softPixels, 4.0f * kMaxBlur) * 0.5f - 0.5f)),
                1, kMaxBlur);
        // Two blur passes each reach layer.blur pixels outwards, and one more is added: radius 2
        // gives 5.
        const int spread = 2 * layer.blur + 1;
        Box box{};
        for (const VectorTerm& t : source.shape.terms) {
            Term term{t.op, {}, {}};
            float b[4] = {1e30f, 1e30f, -1e30f, -1e30f};
            for (const VectorPrimitive& p : t.parts) AddOutline(p, term.edges, b);
            // A term without any point still has the inverted starting bounds; zeros make its box
            // empty.
            if (b[0] > b[2]) b[0] = b[1] = b[2] = b[3] = 0;
            term.box = boxOf(b, 0);
            // The box starts as that of the add term and only an intersect shrinks it. A subtract
            // takes coverage away but is not used to tighten the box.
            if (t.op == VectorTerm::Op::Add)
                box = term.box;
            else if (t.op == VectorTerm::Op::Intersect)
                box = box.Intersect(term.box);
            layer.terms.push_back(std::move(term));
        }
        if (layer.blur > 0) {
            // Soft layers are covered beyond the image too, so the blur near its edges sees
            // what lies outside.
            box = {box.x0 - spread, box.y0 - spread, box.x1 + spread, box.y1 + spread};
            box = box.Intersect({-spread, -spread, width_ + spread, height_ + spread});
        } else {
            box = box.Intersect(image);
        }
        // Layers that cannot touch the image are dropped here, so no band has to look at them
        // again.
        if (box.empty() || box.Intersect(image).empty()) continue;
        layer.box = box;

        const VectorPaint& p = source.paint;
        Fill& f = layer.fill;
        f.kind = p.kind;
        f.color = p.color;
        f.stops = p.stops;
        if (p.kind == VectorPaint::Kind::Linear) {
            const Vec2 axis = p.to - p.from;
            // Position along the axis is t = dot(p - from, axis) / len2, split into a start value
            // and a step per pixel. From (0, 0) to (100, 0) at 2 pixels per unit, tdx is 0.005, so
            // t reaches 1 after 200 pixels. The lower limit avoids dividing by zero when both ends
            // coincide.
            const float len2 = std::max(Vec2::Dot(axis, axis), 1e-9f);
            f.tdx = axis.x / (sx_ * len2);
            f.tdy = axis.y / (sy_ * len2);
            f.t0 = ((region_.x0 - p.from.x) * axis.x + (region_.y0 - p.from.y) * axis.y) / len2;
        } else if (p.kind == VectorPaint::Kind::Radial) {
            const Vec2 c = ToPixels(p.from);
            f.cx = c.x;
            f.cy = c.y;
            // Converts pixel distances back to drawing units, so the gradient stays round in the
            // picture even when the two axes are scaled differently.
            f.ux = 1 / sx_;
            f.uy = 1 / sy_;
            f.inverseRadius = 1 / std::max(p.radius, 1e-6f);
        }
        layers_.push_back(std::move(layer));
    }
}

// Writes the coverage, 0 to 1, of one term over `area`, row by row. Each edge adds its signed
// height in a row to the column differences, and a running sum then gives each pixel the share of
// it that lies inside.
void VectorRaster::Cover(const Term& term, const Box& area, float* out) {
    const int w = area.w(), h = area.h();
    // Two columns more than the area: an upright edge exactly at its right border makes AddCell
    // write to columns w and w + 1.
    const std::size_t stride = static_cast<std::size_t>(w) + 2;
    accumulate_.assign(stride * h, 0.0f);
    const float top = static_cast<float>(area.y0), bottom = static_cast<float>(area.y1);
    const float right = static_cast<float>(w);
    for (const Edge& e : term.edges) {
        if (e.y1 <= top || e.y0 >= bottom) continue;
        const float dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
        // An edge from y = 2.3 to 4.6 visits rows 2, 3 and 4 with heights 0.7, 1 and 0.6.
        const int r0 = static_cast<int>(std::floor(std::max(e.y0, top)));
        const int r1 = static_cast<int>(std::ceil(std::min(e.y1, bottom)));
        for (int row = r0; row < r1; ++row) {
            const float ya = std::max(e.y0, static_cast<float>(row));
            const float yb = std::min(e.y1, static_cast<float>(row + 1));
            if (yb <= ya) continue;
            const float xa = e.x0 + (ya - e.y0) * dxdy - static_cast<float>(area.x0);
            const float xb = e.x0 + (yb - e.y0) * dxdy - static_cast<float>(area.x0);
            const float d = (yb - ya) * e.dir;
            float* acc = &accumulate_[(row - area.y0) * stride];
            // The part left of the area covers its first column fully; the part right of it
            // covers nothing inside.
            const float lo = std::min(xa, xb), hi = std::max(xa, xb);
            if (hi <= 0) {
                acc[0] += d;
                continue;
            }
            if (lo >= right) continue;
            if (lo >= 0 && hi <= right) {
                AddCell(acc, xa, xb, d);
                continue;
            }
            // The piece crosses a side of the area, so its height is split by share. With w = 10,
            // xa = -5, xb = 15 and d = 1, u0 = 0.25 and u1 = 0.75: 0.25 goes to column 0, 0.5 is
            // spread from 0 to 10, and the 0.25 beyond the right side is dropped.
            const float span = xb - xa;
            auto at = [&](float x) { return std::clamp((x - xa) / span, 0.0f, 1.0f); };
            float u0 = at(0), u1 = at(right);
            if (u0 > u1) std::swap(u0, u1);
            // u in [u0, u1] lies inside; the rest is left (x < 0) or right.
            const float inside = u1 - u0;
            const float leftShare =
                (xa < 0 ? u0 : 0) + (xb < 0 ? 1 - u1 : 0);  // the ends beyond x = 0
            acc[0] += d * leftShare;
            if (inside > 0) {
                // Rounding could put the ends slightly outside, and AddCell would then index
                // beyond the row.
                const float pa = std::clamp(xa + span * u0, 0.0f, right);
                const float pb = std::clamp(xa + span * u1, 0.0f, right);
                AddCell(acc, pa, pb, d * inside);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        const float* acc = &accumulate_[y * stride];
        float* o = out + static_cast<std::size_t>(y) * w;
        float sum = 0;
        for (int x = 0; x < w; ++x) {
            // A simple outline sums to -1 inside, since AddOutline makes all turn the same way;
            // two overlapping ones reach -2. The absolute value and the limit of 1 make that a
            // plain union.
            sum += acc[x];
            o[x] = std::min(1.0f, std::fabs(sum));
        }
    }
}

// The first term exists because Prepare skips shapes without terms. Later terms multiply, so soft
// edges combine smoothly: coverage 0.5 under a subtract of 0.5 leaves 0.25. scratch_ is
// overwritten for each term, so `out` must be another buffer.
void VectorRaster::LayerCover(const Layer& layer, const Box& area, float* out) {
    const std::size_t n = static_cast<std::size_t>(area.w()) * area.h();
    Cover(layer.terms.front(), area, out);
    for (std::size_t t = 1; t < layer.terms.size(); ++t) {
        scratch_.resize(n);
        Cover(layer.terms[t], area, scratch_.data());
        if (layer.terms[t].op == VectorTerm::Op::Intersect) {
            for (std::size_t i = 0; i < n; ++i) out[i] *= scratch_[i];
        } else {
            for (std::size_t i = 0; i < n; ++i) out[i] *= 1.0f - scratch_[i];
        }
    }
}

// Blurs in place by running a box average twice along rows and columns, which gives a smooth ramp
// instead of the straight one of a single box. Values beyond the mask count as 0, which is why
// Prepare grows the box first.
void VectorRaster::Blur(std::vector<float>& mask, int w, int h, int radius) {
    std::vector<float> line(static_cast<std::size_t>(std::max(w, h)));
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    // One pass of a box of 2 * radius + 1 along `count` values `step` apart.
    auto pass = [&](float* v, int count, int step) {
        // The results overwrite v, while the running sum still needs the old values behind it.
        for (int i = 0; i < count; ++i) line[i] = v[static_cast<std::size_t>(i) * step];
        float sum = 0;
        // Preloads the window; each step then adds the value entering and drops the one leaving,
        // so the cost does not depend on the radius. With radius 1, the values 0 0 3 0 0 become 0
        // 1 1 1 0.
        for (int i = 0; i < std::min(radius, count); ++i) sum += line[i];
        for (int i = 0; i < count; ++i) {
            if (i + radius < count) sum += line[i + radius];
            if (i - radius - 1 >= 0) sum -= line[i - radius - 1];
            // Adding and subtracting floats can drift slightly below zero.
            v[static_cast<std::size_t>(i) * step] = std::max(0.0f, sum * scale);
        }
    };
    for (int round = 0; round < 2; ++round) {
        for (int y = 0; y < h; ++y) pass(&mask[static_cast<std::size_t>(y) * w], w, 1);
        for (int x = 0; x < w; ++x) pass(&mask[x], h, w);
    }
}

// Takes image pixel coordinates and samples at the pixel's centre, hence the 0.5.
Color VectorRaster::Colour(const Fill& f, int x, int y) const {
    switch (f.kind) {
        case VectorPaint::Kind::Solid:
            return f.color;
        case VectorPaint::Kind::Linear:
            return VectorPaint::Sample(f.stops, f.t0 + f.tdx * (static_cast<float>(x) + 0.5f) +
                                                    f.tdy * (static_cast<float>(y) + 0.5f));
        case VectorPaint::Kind::Radial:
            break;
    }
    const float dx = (static_cast<float>(x) + 0.5f - f.cx) * f.ux;
    const float dy = (static_cast<float>(y) + 0.5f - f.cy) * f.uy;
    return VectorPaint::Sample(f.stops, std::sqrt(dx * dx + dy * dy) * f.inverseRadius);
}

void VectorRaster::Paint(const Layer& layer, const Box& area, const float* cover) {
    const Fill& f = layer.fill;
    // The colour cannot change along a row for a solid paint or a gradient running straight down,
    // so it is worked out once per row.
    const bool rowColour =
        f.kind == VectorPaint::Kind::Solid || (f.kind == VectorPaint::Kind::Linear && f.tdx == 0);
    for (int y = area.y0; y < area.y1; ++y) {
        const float* c = cover + static_cast<std::size_t>(y - area.y0) * area.w();
        // band_ starts at row nextRow_ of the image and spans its full width, unlike `cover`,
        // which is packed to the area.
        float* dst = &band_[(static_cast<std::size_t>(y - nextRow_) * width_ + area.x0) * 4];
        const Color fixed = rowColour ? Colour(f, area.x0, y) : Color{};
        for (int x = area.x0; x < area.x1; ++x, ++c, dst += 4) {
            if (*c <= 0) continue;
            const Color col = rowColour ? fixed : Colour(f, x, y);
            const float a = std::clamp(col.a * *c * layer.opacity, 0.0f, 1.0f);
            if (a <= 0) continue;
            const float keep = 1.0f - a;
            // Blends over what earlier layers left, with colours premultiplied by alpha. Red at
            // alpha 0.5 and then blue at 0.5 leave red 0.25, blue 0.5 and alpha 0.75.
            dst[0] = col.r * a + dst[0] * keep;
            dst[1] = col.g * a + dst[1] * keep;
            dst[2] = col.b * a + dst[2] * keep;
            dst[3] = a + dst[3] * keep;
        }
    }
}

// Draws the next band and tells whether rows remain. Layers are visited in painting order, each
// blended over the ones before it.
bool VectorRaster::Step() {
    if (done()) return false;
    const int rows = std::min(kBandRows, height_ - nextRow_);
    const Box band{0, nextRow_, width_, nextRow_ + rows};
    std::fill(band_.begin(), band_.end(), 0.0f);
    for (Layer& layer : layers_) {
        if (layer.box.y1 <= band.y0) {
            // Bands only move down, so this layer is finished. Swapping with an empty vector
            // releases the memory, which clear() would keep.
            if (layer.masked) std::vector<float>().swap(layer.mask);
            continue;
        }
        const Box area = layer.box.Intersect(band);
        if (area.empty()) continue;
        if (layer.blur > 0) {
            const Box& b = layer.box;
            // The whole mask is made at the first band that meets the layer, because the blur
            // along columns needs rows outside the band. Later bands only copy from it.
            if (!layer.masked) {
                layer.mask.assign(static_cast<std::size_t>(b.w()) * b.h(), 0.0f);
                LayerCover(layer, b, layer.mask.data());
                Blur(layer.mask, b.w(), b.h(), layer.blur);
                layer.masked = true;
            }
            // The mask's rows of this band, clipped to the image's columns.
            cover_.resize(static_cast<std::size_t>(area.w()) * area.h());
            for (int y = area.y0; y < area.y1; ++y)
                std::copy_n(
                    &layer.mask[static_cast<std::size_t>(y - b.y0) * b.w() + (area.x0 - b.x0)],
                    area.w(), &cover_[static_cast<std::size_t>(y - area.y0) * area.w()]);
        } else {
            cover_.resize(static_cast<std::size_t>(area.w()) * area.h());
            LayerCover(layer, area, cover_.data());
        }
        Paint(layer, area, cover_.data());
    }
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < rows; ++y) {
        const float* src = &band_[static_cast<std::size_t>(y) * width_ * 4];
        std::uint8_t* out = &image_.pixels[(static_cast<std::size_t>(nextRow_ + y) * width_) * 4];
        for (int x = 0; x < width_; ++x, src += 4, out += 4) {
            const float a = src[3];
            // An alpha that rounds to 0 gives a fully clear pixel, which also keeps the divisions
            // below away from zero.
            if (byte(a) == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Back to straight colour: a premultiplied red of 0.25 at alpha 0.75 is stored as 85.
            out[0] = byte(src[0] / a);
            out[1] = byte(src[1] / a);
            out[2] = byte(src[2] / a);
            out[3] = byte(a);
        }
    }
    nextRow_ += rows;
    return !done();
}

// Draws whatever bands are left; after a finished Step loop there are none. The image is moved
// out, so the raster is used up afterwards.
RgbaImage VectorRaster::Finish() {
    while (Step()) {
    }
    layers_.clear();
    return std::move(image_);
}

// Draws everything in one call on the caller's thread, for use without a VectorDrawJob.
RgbaImage VectorRaster::Render(const VectorPicture& picture, VectorRegion region, int width,
                               int height) {
    VectorRaster raster(picture, region, width, height);
    return raster.Finish();
}

}  // namespace pb
