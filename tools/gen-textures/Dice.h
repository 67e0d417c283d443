#pragma once
// Deterministic draws for scattered details; each picture family mixes its own salt into the
// seed so families drawn with the same seed do not repeat each other's pattern.

#include <cstdint>

namespace pb::gentextures {

class Dice {
  public:
    Dice(std::uint32_t seed, std::uint32_t salt) : state_(seed * 2654435761u + salt) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    std::uint32_t state_;
};

}  // namespace pb::gentextures
