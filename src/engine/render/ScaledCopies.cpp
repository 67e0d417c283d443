#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/platform/WorkerPool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pb {

namespace {

/// Bilinear sample positions along one axis: texel index pairs and the weight of the second.
struct Tap {
    int i0, i1;
    float f;
};

Tap LinearTap(float texel, int size) {
    float base = std::floor(texel);
    float f = texel - base;
    int i = static_cast<int>(base);
    int i0 = std::clamp(i, 0, size - 1), i1 = std::clamp(i + 1, 0, size - 1);
    return {i0, i1, f};
}

Tap PointTap(float texel, int size) {
    int i = std::clamp(static_cast<int>(std::floor(texel)), 0, size - 1);
    return {i, i, 0};
}

}  // namespace

ScaledCopies::Copy ScaledCopies::Find(const ScaledCopyKey& key) {
    ++clock_;
    const auto used = entries_.begin() + used_;
    for (auto e = entries_.begin(); e != used; ++e) {
        if (e->valid && e->key == key) {
            e->lastUse = clock_;
            return {e->texture, e->opaque};
        }
    }
    return {};
}

ScaledCopies::Copy ScaledCopies::Make(SDL_Renderer* renderer, const PixelSource& image,
                                      const ScaledCopyKey& key, WorkerPool* workers) {
    if (image.empty() || key.clipW <= 0 || key.clipH <= 0) return {};

    // A free slot, else the least recently used one.
    Entry* slot = nullptr;
    if (used_ < kMaxCopies) {
        slot = &entries_[static_cast<size_t>(used_++)];
    } else {
        slot = &*std::min_element(
            entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    }
    slot->valid = false;
    if (!slot->texture || slot->capacityW < key.clipW || slot->capacityH < key.clipH) {
        // A slot that outgrew its texture is likely animated: leave room for the next sizes.
        bool growing = slot->texture != nullptr;
        if (slot->texture) SDL_DestroyTexture(slot->texture);
        int w = growing ? key.clipW + key.clipW / 8 : key.clipW;
        int h = growing ? key.clipH + key.clipH / 8 : key.clipH;
        slot->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, w, h);
        slot->capacityW = slot->texture ? w : 0;
        slot->capacityH = slot->texture ? h : 0;
        if (!slot->texture) return {};
        SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeNearest);
    }
    SDL_Rect area{0, 0, key.clipW, key.clipH};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot->texture, &area, &pixels, &pitch) != 0) return {};
    const Entry* twin = Twin(key, slot);
    if (twin && CopyFrom(*twin, key, static_cast<std::uint8_t*>(pixels), pitch)) {
        slot->opaque = twin->opaque;
    } else {
        slot->opaque = Resample(image, key, static_cast<std::uint8_t*>(pixels), pitch, workers);
        ++resamples_;
    }
    SDL_UnlockTexture(slot->texture);
    slot->key = key;
    slot->valid = true;
    slot->lastUse = clock_;
    ++builds_;
    return {slot->texture, slot->opaque};
}

const ScaledCopies::Entry* ScaledCopies::Twin(const ScaledCopyKey& key, const Entry* except) const {
    ScaledCopyKey plain = key;
    plain.tinted = plain.faded = false;
    const auto used = entries_.begin() + used_;
    for (auto e = entries_.begin(); e != used; ++e) {
        if (&*e == except || !e->valid || !e->texture) continue;
        ScaledCopyKey k = e->key;
        k.tinted = k.faded = false;
        if (k == plain) return &*e;
    }
    return nullptr;
}

bool ScaledCopies::CopyFrom(const Entry& twin, const ScaledCopyKey& key, std::uint8_t* out,
                            int pitch) {
    // The software renderer's streaming textures lock onto their own pixels, so the twin's
    // picture is read where it lies.
    SDL_Rect area{0, 0, key.clipW, key.clipH};
    void* pixels = nullptr;
    int from = 0;
    if (SDL_LockTexture(twin.texture, &area, &pixels, &from) != 0) return false;
    const auto* src = static_cast<const std::uint8_t*>(pixels);
    const std::size_t row = static_cast<std::size_t>(key.clipW) * 4;
    for (int y = 0; y < key.clipH; ++y)
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * pitch,
                    src + static_cast<std::ptrdiff_t>(y) * from, row);
    SDL_UnlockTexture(twin.texture);
    return true;
}

namespace {

/// Where R, G, B and A lie in a source pixel, fixed at compile time for the common layouts
/// (the inner loop then reads each channel straight), or given at run time.
template <int R, int G, int B, int A>
struct FixedLayout {
    static constexpr int r = R, g = G, b = B, a = A;
};
struct AnyLayout {
    int r, g, b, a;
};

/// Columns `x0`.. `x0 + taps.size()` of the copy: bilinear (or nearest) samples of `image`.
/// The ANDed alpha of what it wrote.
template <typename Layout>
std::uint32_t ResampleColumns(const PixelSource& image, const ScaledCopyKey& key, Layout layout,
                              std::span<const Tap> taps, int x0, std::uint8_t* out, int pitch) {
    const int th = image.height;
    const float dv = (key.v1 - key.v0) * static_cast<float>(th) / static_cast<float>(key.height);
    const float sv = key.v0 * static_cast<float>(th) - (key.point ? 0.0f : 0.5f);
    const std::size_t stride = static_cast<std::size_t>(image.pitch);
    std::uint32_t alphaAnd = 0xff;
    for (int y = 0; y < key.clipH; ++y) {
        float ty = sv + (static_cast<float>(key.clipY + y) + 0.5f) * dv;
        Tap ry = key.point ? PointTap(ty, th) : LinearTap(ty, th);
        const std::uint8_t* row0 = image.data + static_cast<std::size_t>(ry.i0) * stride;
        const std::uint8_t* row1 = image.data + static_cast<std::size_t>(ry.i1) * stride;
        auto* dst =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch) + x0;
        for (const Tap& rx : taps) {
            const std::uint8_t* a = row0 + rx.i0 * 4;
            const std::uint8_t* b = row0 + rx.i1 * 4;
            const std::uint8_t* c = row1 + rx.i0 * 4;
            const std::uint8_t* d = row1 + rx.i1 * 4;
            // Where the four texels are alike (a flat colour, the clear space around glyphs)
            // the blend is that texel, so it is copied as it is.
            std::uint32_t ta, tb, tc, td;
            std::memcpy(&ta, a, 4);
            std::memcpy(&tb, b, 4);
            std::memcpy(&tc, c, 4);
            std::memcpy(&td, d, 4);
            if (ta == tb && ta == tc && ta == td) {
                const std::uint32_t alpha = layout.a < 0 ? 255u : a[layout.a];
                alphaAnd &= alpha;
                *dst++ = (alpha << 24) | (std::uint32_t{a[layout.r]} << 16) |
                         (std::uint32_t{a[layout.g]} << 8) | a[layout.b];
                continue;
            }
            auto sample = [&](int o) {
                if (a[o] == b[o] && a[o] == c[o] && a[o] == d[o]) return std::uint32_t{a[o]};
                float top = a[o] + (b[o] - a[o]) * rx.f;
                float bottom = c[o] + (d[o] - c[o]) * rx.f;
                return static_cast<std::uint32_t>(top + (bottom - top) * ry.f + 0.5f);
            };
            const std::uint32_t alpha = layout.a < 0 ? 255u : sample(layout.a);
            alphaAnd &= alpha;
            *dst++ = (alpha << 24) | (sample(layout.r) << 16) | (sample(layout.g) << 8) |
                     sample(layout.b);
        }
    }
    return alphaAnd;
}

#if defined(__SSE2__)
/// ResampleColumns for bilinear samples of a fixed layout, the four channels of a pixel at
/// once: the same float operations in the same order, so the same bytes.
template <typename Layout>
std::uint32_t ResampleColumnsSse2(const PixelSource& image, const ScaledCopyKey& key, Layout,
                                  std::span<const Tap> taps, int x0, std::uint8_t* out, int pitch) {
    static_assert(Layout::r >= 0 && Layout::g >= 0 && Layout::b >= 0);
    const int th = image.height;
    const float dv = (key.v1 - key.v0) * static_cast<float>(th) / static_cast<float>(key.height);
    const float sv = key.v0 * static_cast<float>(th) - 0.5f;
    const std::size_t stride = static_cast<std::size_t>(image.pitch);
    // Lanes hold the source's bytes in their order; the copy is B, G, R, A in memory.
    constexpr int kA = Layout::a < 0 ? 3 : Layout::a;
    constexpr int kOrder = _MM_SHUFFLE(kA, Layout::r, Layout::g, Layout::b);
    const std::uint32_t setAlpha = Layout::a < 0 ? 0xff000000u : 0u;
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    auto lanes = [&](std::uint32_t texel) {
        __m128i v = _mm_cvtsi32_si128(static_cast<int>(texel));
        v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, zero), zero);
        return _mm_cvtepi32_ps(v);
    };
    std::uint32_t alphaAnd = 0xff;
    for (int y = 0; y < key.clipH; ++y) {
        float ty = sv + (static_cast<float>(key.clipY + y) + 0.5f) * dv;
        Tap ry = LinearTap(ty, th);
        const __m128 fy = _mm_set1_ps(ry.f);
        const std::uint8_t* row0 = image.data + static_cast<std::size_t>(ry.i0) * stride;
        const std::uint8_t* row1 = image.data + static_cast<std::size_t>(ry.i1) * stride;
        auto* dst =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch) + x0;
        for (const Tap& rx : taps) {
            std::uint32_t ta, tb, tc, td;
            std::memcpy(&ta, row0 + rx.i0 * 4, 4);
            std::memcpy(&tb, row0 + rx.i1 * 4, 4);
            std::memcpy(&tc, row1 + rx.i0 * 4, 4);
            std::memcpy(&td, row1 + rx.i1 * 4, 4);
            __m128i mixed;
            if (ta == tb && ta == tc && ta == td) {
                mixed = _mm_cvtsi32_si128(static_cast<int>(ta));
                mixed = _mm_unpacklo_epi16(_mm_unpacklo_epi8(mixed, zero), zero);
            } else {
                const __m128 fx = _mm_set1_ps(rx.f);
                const __m128 a = lanes(ta), b = lanes(tb), c = lanes(tc), d = lanes(td);
                const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fx));
                const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), fx));
                const __m128 v =
                    _mm_add_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), fy)), half);
                mixed = _mm_cvttps_epi32(v);
            }
            mixed = _mm_shuffle_epi32(mixed, kOrder);
            mixed = _mm_packus_epi16(_mm_packs_epi32(mixed, mixed), zero);
            const std::uint32_t pixel =
                static_cast<std::uint32_t>(_mm_cvtsi128_si32(mixed)) | setAlpha;
            alphaAnd &= pixel >> 24;
            *dst++ = pixel;
        }
    }
    return alphaAnd;
}
#endif

/// The fixed layouts' columns: by whole pixels where the machine can, else channel by channel.
template <typename Layout>
std::uint32_t ResampleFixed(const PixelSource& image, const ScaledCopyKey& key, Layout layout,
                            std::span<const Tap> taps, int x0, std::uint8_t* out, int pitch) {
#if defined(__SSE2__)
    if (!key.point) return ResampleColumnsSse2(image, key, layout, taps, x0, out, pitch);
#endif
    return ResampleColumns(image, key, layout, taps, x0, out, pitch);
}

}  // namespace

bool ScaledCopies::Resample(const PixelSource& image, const ScaledCopyKey& key, std::uint8_t* out,
                            int pitch, WorkerPool* workers) {
    if (!workers || static_cast<long long>(key.clipW) * key.clipH < kBandedPixels)
        return ResampleRows(image, key, out, pitch);
    // Every row is sampled on its own, so a band of rows is the same key clipped to it.
    const int bands = (key.clipH + kBandRows - 1) / kBandRows;
    std::atomic<bool> opaque{true};
    workers->ParallelFor(bands, [&](int i) {
        ScaledCopyKey band = key;
        band.clipY = key.clipY + i * kBandRows;
        band.clipH = std::min(kBandRows, key.clipH - i * kBandRows);
        if (!ResampleRows(image, band, out + static_cast<std::ptrdiff_t>(i) * kBandRows * pitch,
                          pitch))
            opaque.store(false, std::memory_order_relaxed);
    });
    return opaque.load();
}

bool ScaledCopies::ResampleRows(const PixelSource& image, const ScaledCopyKey& key,
                                std::uint8_t* out, int pitch) {
    const int tw = image.width;
    // Texel coordinate of a pixel centre: the rectangle's edges map to u0..u1 and v0..v1.
    const float du = (key.u1 - key.u0) * static_cast<float>(tw) / static_cast<float>(key.width);
    const float su = key.u0 * static_cast<float>(tw) - (key.point ? 0.0f : 0.5f);
    // A picture drawn at its own size, texel for pixel (one made for the screen): every sample
    // falls on a texel centre, so the copy is the texels themselves.
    const int th = image.height;
    const float dv = (key.v1 - key.v0) * static_cast<float>(th) / static_cast<float>(key.height);
    const float sv = key.v0 * static_cast<float>(th) - (key.point ? 0.0f : 0.5f);
    const float fx = su + (static_cast<float>(key.clipX) + 0.5f) * du;
    const float fy = sv + (static_cast<float>(key.clipY) + 0.5f) * dv;
    if (du == 1.0f && dv == 1.0f && fx == std::floor(fx) && fy == std::floor(fy) && fx >= 0 &&
        fy >= 0 && fx + static_cast<float>(key.clipW) <= static_cast<float>(tw) &&
        fy + static_cast<float>(key.clipH) <= static_cast<float>(th)) {
        const std::size_t stride = static_cast<std::size_t>(image.pitch);
        std::uint32_t all = 0xff;
        for (int y = 0; y < key.clipH; ++y) {
            const std::uint8_t* s = image.data + (static_cast<std::size_t>(fy) + y) * stride +
                                    static_cast<std::size_t>(fx) * 4;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
            for (int x = 0; x < key.clipW; ++x, s += 4) {
                const std::uint32_t alpha = image.a < 0 ? 255u : s[image.a];
                all &= alpha;
                dst[x] = (alpha << 24) | (std::uint32_t{s[image.r]} << 16) |
                         (std::uint32_t{s[image.g]} << 8) | s[image.b];
            }
        }
        return all == 0xff;
    }
    // The columns' sample positions are worked out once per block of columns, not per pixel.
    constexpr int kBlock = 512;
    std::array<Tap, kBlock> taps;
    std::uint32_t alphaAnd = 0xff;
    for (int x0 = 0; x0 < key.clipW; x0 += kBlock) {
        const int n = std::min(kBlock, key.clipW - x0);
        for (int i = 0; i < n; ++i) {
            float tx = su + (static_cast<float>(key.clipX + x0 + i) + 0.5f) * du;
            taps[static_cast<std::size_t>(i)] = key.point ? PointTap(tx, tw) : LinearTap(tx, tw);
        }
        std::span<const Tap> block(taps.data(), static_cast<std::size_t>(n));
        const int r = image.r, g = image.g, b = image.b, a = image.a;
        if (r == 0 && g == 1 && b == 2 && a == 3)
            alphaAnd &= ResampleFixed(image, key, FixedLayout<0, 1, 2, 3>{}, block, x0, out, pitch);
        else if (r == 2 && g == 1 && b == 0 && a == 3)
            alphaAnd &= ResampleFixed(image, key, FixedLayout<2, 1, 0, 3>{}, block, x0, out, pitch);
        else if (r == 2 && g == 1 && b == 0 && a < 0)
            alphaAnd &=
                ResampleFixed(image, key, FixedLayout<2, 1, 0, -1>{}, block, x0, out, pitch);
        else
            alphaAnd &= ResampleColumns(image, key, AnyLayout{r, g, b, a}, block, x0, out, pitch);
    }
    return alphaAnd == 0xff;
}

void ScaledCopies::Invalidate() {
    for (Entry& e : entries_) e.valid = false;
}

void ScaledCopies::Forget() {
    entries_.fill(Entry{});
    used_ = 0;
}

void ScaledCopies::Release() {
    for (Entry& e : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    Forget();
}

}  // namespace pb
