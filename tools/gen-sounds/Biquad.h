#pragma once
// Second-order filter sections (the audio-EQ-cookbook forms) for shaping noise bursts and
// bodies.

namespace pb::gensounds {

class Biquad {
  public:
    static Biquad LowPass(double rate, double freq, double q);
    static Biquad HighPass(double rate, double freq, double q);
    /// Unity gain at `freq`.
    static Biquad BandPass(double rate, double freq, double q);

    double Process(double x);
    /// Takes the coefficients of `other` and keeps this section's state, so a sweep moves
    /// the corner without a jump in the output.
    void Retune(const Biquad& other);

  private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace pb::gensounds
