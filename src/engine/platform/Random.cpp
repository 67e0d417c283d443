#include "engine/platform/Random.h"

#include <cmath>

namespace pb {

std::uint64_t Random::Below(std::uint64_t range) {
    // Lemire's multiply-and-shift with rejection, written out rather than taken from
    // std::uniform_int_distribution, whose algorithm differs between standard libraries: a
    // seed gives the same draws on every platform (these are the ones libstdc++ draws).
    __extension__ typedef unsigned __int128 Wide;
    Wide product = static_cast<Wide>(engine_()) * range;
    auto low = static_cast<std::uint64_t>(product);
    if (low < range) {
        std::uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = static_cast<Wide>(engine_()) * range;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<long long>(max) - min);
    return static_cast<int>(min + static_cast<long long>(Below(span)));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    // 24 bits of mantissa give both ends exactly.
    constexpr std::uint64_t kSteps = 1u << 24;
    float t = static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

}  // namespace pb
