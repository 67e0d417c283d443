/*
 * Sizes a sample buffer from a length in seconds and reshapes its samples in place. Saturate and
 * Normalise first measure the whole clip through Peak, so their result depends on the steps run
 * before them. A step that changes levels after Normalise can move the peak off its target.
 */
#include "Clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pb::gensounds {

Clip::Clip(double seconds)
    : samples_(static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate)), 0.0f) {}

std::size_t Clip::IndexAt(double seconds) const {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

void Clip::RemoveDc() {
    // One-pole DC blocker: y[n] = x[n] - x[n-1] + r * y[n-1].
    const double r = 1.0 - 2.0 * std::numbers::pi * 20.0 / kRate;
    double prevX = 0.0;
    double prevY = 0.0;
    for (float& s : samples_) {
        const double y = s - prevX + r * prevY;
        // Keeps the input before s is overwritten with the output.
        prevX = s;
        prevY = y;
        s = static_cast<float>(y);
    }
}

void Clip::FadeEdges(double inSeconds, double outSeconds) {
    const std::size_t n = samples_.size();
    // Fades longer than the clip are cut to its length; a zero length skips the loop and its
    // division.
    const std::size_t in = std::min(n, IndexAt(inSeconds));
    const std::size_t out = std::min(n, IndexAt(outSeconds));
    for (std::size_t i = 0; i < in; ++i) {
        // Raised cosine: with in = 4 the gains are 0, 0.146, 0.5 and 0.854.
        const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in);
        samples_[i] = static_cast<float>(samples_[i] * g);
    }
    for (std::size_t i = 0; i < out; ++i) {
        const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / out);
        samples_[n - 1 - i] = static_cast<float>(samples_[n - 1 - i] * g);
    }
}

void Clip::Saturate(float drive) {
    const float peak = Peak();
    // A silent clip would divide by zero below.
    if (peak <= 0.0f || drive <= 0.0f) return;
    // The loudest sample lands at tanh(drive), about 0.96 for a drive of 2, whatever the level
    // before.
    for (float& v : samples_) v = std::tanh(drive * v / peak);
}

void Clip::Normalise(float peak) {
    const float current = Peak();
    if (current <= 0.0f) return;
    const float gain = peak / current;
    for (float& s : samples_) s *= gain;
}

float Clip::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

float Clip::Rms() const {
    if (samples_.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

}  // namespace pb::gensounds
