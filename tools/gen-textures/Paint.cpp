/*
 * Makes colours and the gradients that fill shapes. A gradient carries two forms built from the
 * same points and stops, a function sampled by position and a VectorPaint, and both must change
 * together to stay alike.
 */
#include "Paint.h"

#include <algorithm>

namespace pb::gentextures {

Color Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}

Color Shade(Color c, float amount) {
    // Moves each channel by this share of the way to the target: 0.4 becomes 0.55 at amount 0.25
    // and 0.3 at -0.25. Zero changes nothing.
    const float t = std::clamp(std::abs(amount), 0.0f, 1.0f);
    const float target = amount > 0 ? 1.0f : 0.0f;
    return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The engine's vector rasteriser samples the same way, so a sky's layer file draws its PNG.
Color Paint::Sample(const Stops& stops, float t) { return VectorPaint::Sample(stops, t); }

Paint Paint::Linear(Vec2 from, Vec2 to, Stops stops) {
    const Vec2 axis = to - from;
    // The floor avoids dividing by zero when both ends coincide.
    const float len2 = std::max(Vec2::Dot(axis, axis), 1e-9f);
    Paint paint([=, s = stops](Vec2 p) { return Sample(s, Vec2::Dot(p - from, axis) / len2); });
    paint.vector_ = std::make_shared<const VectorPaint>(VectorPaint::Linear(from, to, stops));
    return paint;
}

Paint Paint::Radial(Vec2 centre, float radius, Stops stops) {
    Paint paint([=, s = stops](Vec2 p) {
        return Sample(s, (p - centre).Length() / std::max(radius, 1e-6f));
    });
    paint.vector_ = std::make_shared<const VectorPaint>(VectorPaint::Radial(centre, radius, stops));
    return paint;
}

}  // namespace pb::gentextures
