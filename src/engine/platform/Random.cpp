#include "engine/platform/Random.h"

#include <cmath>

namespace pb {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(engine_));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits of mantissa give both ends exactly.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    float t = static_cast<float>(d(engine_)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

}  // namespace pb
