#pragma once
// The one shared generator of all game draws; seeded from the command line for
// reproducible runs, from the clock otherwise.

#include <cstdint>
#include <random>

namespace pb {

class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed), seed_(seed) {}

    std::uint64_t seed() const { return seed_; }
    void Reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    /// Uniform integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    std::mt19937_64& engine() { return engine_; }

  private:
    /// Uniform integer in [0, range), range > 0.
    std::uint64_t Below(std::uint64_t range);

    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

}  // namespace pb
