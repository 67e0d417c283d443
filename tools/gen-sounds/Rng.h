#pragma once
// A tiny seeded generator (splitmix64) so every clip comes out the same on every run and
// every standard library.

#include <cstdint>

namespace pb::gensounds {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    /// Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    /// Uniform in [-1, 1): white noise.
    double Signed() { return Range(-1.0, 1.0); }

  private:
    std::uint64_t state_;
};

}  // namespace pb::gensounds
