/*
 * Computes second-order filter coefficients and runs them one sample at a time. The factories get
 * their angle terms from Prewarp, and Process carries the last two inputs and outputs between
 * calls, so samples must arrive in order and each signal needs its own section.
 */
#include "Biquad.h"

#include <cmath>
#include <numbers>

namespace pb::gensounds {
namespace {

struct Angle {
    double cosW;
    double alpha;
};

// At a rate of 48000, a freq of 30000 is cut to 21600. q is a divisor and must not be zero.
Angle Prewarp(double rate, double freq, double q) {
    // Keep the corner below Nyquist so a recipe asking for a very bright filter stays stable.
    const double f = std::fmin(freq, rate * 0.45);
    const double w = 2.0 * std::numbers::pi * f / rate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}

Biquad Biquad::LowPass(double rate, double freq, double q) {
    const Angle a = Prewarp(rate, freq, q);
    // At 0 Hz the b terms and the a terms both sum to 2k, so the gain there is 1.
    const double k = 1.0 - a.cosW;
    return {k / 2, k, k / 2, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha};
}

Biquad Biquad::HighPass(double rate, double freq, double q) {
    const Angle a = Prewarp(rate, freq, q);
    const double k = 1.0 + a.cosW;
    return {k / 2, -k, k / 2, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha};
}

Biquad Biquad::BandPass(double rate, double freq, double q) {
    const Angle a = Prewarp(rate, freq, q);
    return {a.alpha, 0, -a.alpha, 1 + a.alpha, -2 * a.cosW, 1 - a.alpha};
}

void Biquad::Retune(const Biquad& other) {
    b0_ = other.b0_;
    b1_ = other.b1_;
    b2_ = other.b2_;
    a1_ = other.a1_;
    a2_ = other.a2_;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value moves first, or x1_ would be lost.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace pb::gensounds
