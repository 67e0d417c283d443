// Resampled copies must hold exactly the bilinear (or nearest) samples of their source, pixel
// for pixel, whichever of the resampler's paths (whole pixels at once for the common layouts,
// channel by channel for the others, large copies band by band on workers) made them: the
// golden images depend on every byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/WorkerPool.h"
#include "engine/render/ScaledCopies.h"

namespace pb {
namespace {

struct Layout {
    const char* name;
    int r, g, b, a;  // byte offsets in a source pixel; a < 0: no alpha
};

/// A `w` x `h` source, 4 bytes a pixel, whose left half is noise and whose right half flat
/// blocks (where the resampler copies alike texels as they are).
std::vector<std::uint8_t> MakeSource(int w, int h, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int c = 0; c < 4; ++c) {
                const int block = (x / 5) * 7 + (y / 4) * 13 + c * 29;
                p[c] = x < w / 2 ? static_cast<std::uint8_t>(random() & 0xff)
                                 : static_cast<std::uint8_t>(block * 37 & 0xff);
            }
        }
    return bytes;
}

/// The sample the copy must hold at pixel (x, y) of its clip, as 0xAARRGGBB.
std::uint32_t Expected(const PixelSource& s, const ScaledCopyKey& k, int x, int y) {
    const float half = k.point ? 0.0f : 0.5f;
    const float du = (k.u1 - k.u0) * static_cast<float>(s.width) / static_cast<float>(k.width);
    const float dv = (k.v1 - k.v0) * static_cast<float>(s.height) / static_cast<float>(k.height);
    const float tx =
        k.u0 * static_cast<float>(s.width) - half + (static_cast<float>(k.clipX + x) + 0.5f) * du;
    const float ty =
        k.v0 * static_cast<float>(s.height) - half + (static_cast<float>(k.clipY + y) + 0.5f) * dv;
    const int bx = static_cast<int>(std::floor(tx)), by = static_cast<int>(std::floor(ty));
    const float fx = k.point ? 0.0f : tx - std::floor(tx);
    const float fy = k.point ? 0.0f : ty - std::floor(ty);
    const int x0 = std::clamp(bx, 0, s.width - 1), x1 = std::clamp(bx + 1, 0, s.width - 1);
    const int y0 = std::clamp(by, 0, s.height - 1), y1 = std::clamp(by + 1, 0, s.height - 1);
    auto texel = [&](int tx_, int ty_, int offset) -> int {
        return s.data[static_cast<std::size_t>(ty_) * s.pitch + tx_ * 4 + offset];
    };
    auto channel = [&](int offset) -> std::uint32_t {
        if (k.point) return static_cast<std::uint32_t>(texel(x0, y0, offset));
        const int a = texel(x0, y0, offset), b = texel(x1, y0, offset);
        const int c = texel(x0, y1, offset), d = texel(x1, y1, offset);
        const float top = static_cast<float>(a) + static_cast<float>(b - a) * fx;
        const float bottom = static_cast<float>(c) + static_cast<float>(d - c) * fx;
        return static_cast<std::uint32_t>(top + (bottom - top) * fy + 0.5f);
    };
    const std::uint32_t alpha = s.a < 0 ? 255u : channel(s.a);
    return alpha << 24 | channel(s.r) << 16 | channel(s.g) << 8 | channel(s.b);
}

/// Resamples `key` and compares every pixel (as 0xAARRGGBB words) with the expected sample.
void Check(const PixelSource& source, const ScaledCopyKey& key, const std::string& what,
           WorkerPool* workers = nullptr) {
    // Rows a little longer than the copy: nothing may be written past its width.
    const int pitch = key.clipW * 4 + 12;
    constexpr std::uint8_t kUntouched = 0xa5;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * key.clipH, kUntouched);
    const bool opaque = ScaledCopies::Resample(source, key, out.data(), pitch, workers);
    int wrong = 0;
    bool allOpaque = true;
    for (int y = 0; y < key.clipH; ++y) {
        for (int x = 0; x < key.clipW; ++x) {
            std::uint32_t got;
            std::memcpy(&got, &out[static_cast<std::size_t>(y) * pitch + x * 4], 4);
            const std::uint32_t want = Expected(source, key, x, y);
            allOpaque = allOpaque && (want >> 24) == 255;
            if (got != want && wrong++ < 3)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", expected " << want;
        }
        for (int i = key.clipW * 4; i < pitch; ++i)
            if (out[static_cast<std::size_t>(y) * pitch + i] != kUntouched && wrong++ < 3)
                ADD_FAILURE() << what << ": written past the end of row " << y;
    }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_EQ(opaque, allOpaque) << what;
}

TEST(ScaledCopies, EveryPathHoldsExactlyTheSamplesOfItsSource) {
    // RGBA and BGRA with and without alpha go through the fixed layouts; the last one is read
    // channel by channel. A source without alpha has noise in its fourth byte: the copy is
    // opaque all the same.
    const Layout layouts[] = {
        {"rgba", 0, 1, 2, 3}, {"bgra", 2, 1, 0, 3}, {"bgrx", 2, 1, 0, -1}, {"argb", 1, 2, 3, 0}};
    struct Case {
        const char* name;
        ScaledCopyKey key;
    };
    auto key = [](float u0, float v0, float u1, float v1, int w, int h, bool point = false) {
        ScaledCopyKey k;
        k.u0 = u0, k.v0 = v0, k.u1 = u1, k.v1 = v1;
        k.width = w, k.height = h;
        k.clipW = w, k.clipH = h;
        k.point = point;
        return k;
    };
    ScaledCopyKey clipped = key(0.1f, 0.05f, 0.9f, 0.8f, 700, 410);
    clipped.clipX = 123, clipped.clipY = 57, clipped.clipW = 530, clipped.clipH = 301;
    const Case cases[] = {
        {"enlarged by an odd factor", key(0, 0, 1, 1, 173, 61)},
        {"wider than one block of columns", key(0, 0, 1, 1, 1100, 40)},
        {"shrunk", key(0, 0, 1, 1, 29, 11)},
        {"mirrored both ways", key(1, 1, 0, 0, 90, 70)},
        {"part of the picture, clipped", clipped},
        {"texel for pixel", key(0, 0, 1, 1, 64, 48)},
        {"nearest texel", key(0.2f, 0, 1, 0.7f, 150, 77, true)},
    };
    // Large copies go in bands of rows, the last one short, on the workers and here.
    ScaledCopyKey banded = key(0.05f, 0, 0.95f, 1, 617, 333);
    ASSERT_GE(banded.clipW * banded.clipH, ScaledCopies::kBandedPixels);
    ASSERT_NE(banded.clipH % ScaledCopies::kBandRows, 0);
    ScaledCopyKey bandedClip = banded;
    bandedClip.width = 900, bandedClip.clipX = 40, bandedClip.clipY = 11;
    const Case large[] = {{"large, in bands", banded}, {"large, in bands, clipped", bandedClip}};
    WorkerPool workers(3);
    const int w = 64, h = 48;
    for (const Layout& layout : layouts) {
        std::vector<std::uint8_t> bytes = MakeSource(w, h, 7);
        PixelSource source{bytes.data(), w, h, w * 4, layout.r, layout.g, layout.b, layout.a};
        for (const Case& c : cases) Check(source, c.key, std::string(layout.name) + ", " + c.name);
        for (const Case& c : large)
            Check(source, c.key, std::string(layout.name) + ", " + c.name, &workers);
    }
}

}  // namespace
}  // namespace pb
