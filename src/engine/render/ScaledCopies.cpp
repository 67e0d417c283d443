#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/platform/WorkerPool.h"
#include "engine/render/CopyStoragePool.h"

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

bool ScaledCopies::Held(const Entry& e) const {
    return e.texture && (!pool_ || pool_->Holds(e.storage, e.lease));
}

void ScaledCopies::Use(Entry& e, std::uint64_t frame) {
    e.lastUse = ++clock_;
    e.lastFrame = frame;
    if (pool_ && Held(e)) pool_->Touch(e.storage, frame);
}

ScaledCopies::Entry* ScaledCopies::Lookup(const ScaledCopyKey& key) {
    const auto used = entries_.begin() + used_;
    for (auto e = entries_.begin(); e != used; ++e)
        if (e->valid && e->key == key && Held(*e)) return &*e;
    return nullptr;
}

bool ScaledCopies::Resized(const ScaledCopyKey& key, std::uint64_t frame) const {
    // The same part of the picture drawn in the last frame more than a pixel larger or
    // smaller: a zoom (a moving picture's rounding changes its size by one pixel).
    const auto used = entries_.begin() + used_;
    for (auto e = entries_.begin(); e != used; ++e) {
        const ScaledCopyKey& k = e->key;
        if (!e->valid || e->lastFrame + 1 != frame || k.u0 != key.u0 || k.v0 != key.v0 ||
            k.u1 != key.u1 || k.v1 != key.v1 || k.point != key.point)
            continue;
        if (std::abs(k.width - key.width) > 1 || std::abs(k.height - key.height) > 1) return true;
    }
    return false;
}

ScaledCopies::Copy ScaledCopies::Find(const ScaledCopyKey& key, std::uint64_t frame) {
    Entry* e = Lookup(key);
    if (!e) return {};
    Use(*e, frame);
    return {e->texture, e->opaque};
}

ScaledCopies::Entry* ScaledCopies::Slot(SDL_Renderer* renderer, const ScaledCopyKey& key,
                                        std::uint64_t frame, const Entry* keep, bool opaque) {
    const int w = key.clipW, h = key.clipH;
    // Pool storage set to the blend mode the copy is drawn in: SDL rebuilds a texture's
    // blitter, allocating, when its mode changes (storage of one's own is set on first draw).
    auto mode = [&](const Entry& e) {
        if (!pool_) return true;
        SDL_BlendMode m = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(e.texture, &m);
        return (m == SDL_BLENDMODE_NONE) == opaque;
    };
    auto fits = [&](const Entry& e) {
        return Held(e) && e.capacityW >= w && e.capacityH >= h && mode(e);
    };
    // Drawn in this frame or the last: likely drawn again (a picture moving by fractions of a
    // pixel takes two sizes in turn). An animated picture's sizes do not come back.
    auto live = [&](const Entry& e) {
        return e.valid && Held(e) &&
               (e.lastFrame == frame || (!grown_ && e.lastFrame + 1 == frame));
    };
    const auto used = entries_.begin() + used_;
    // The least recently used slot other than `keep` that passes `ok`.
    auto oldest = [&](auto ok) {
        Entry* best = nullptr;
        for (auto e = entries_.begin(); e != used; ++e)
            if (&*e != keep && ok(*e) && (!best || e->lastUse < best->lastUse)) best = &*e;
        return best;
    };
    // Storage that fits and holds nothing drawn lately; else a free slot; else storage that
    // fits and was not drawn in this frame; else the oldest slot, grown.
    Entry* slot = oldest([&](const Entry& e) { return !live(e) && fits(e); });
    if (!slot && used_ < kMaxCopies) slot = &entries_[static_cast<size_t>(used_++)];
    if (!slot) slot = oldest([&](const Entry& e) { return e.lastFrame != frame && fits(e); });
    if (!slot) slot = oldest([&](const Entry& e) { return e.lastFrame != frame; });
    if (!slot) slot = oldest([](const Entry&) { return true; });
    slot->valid = false;
    if (fits(*slot)) return slot;

    // An animated picture's storage leaves room for its next sizes, as far as the screen (a
    // copy larger than the screen is made for its visible part).
    int cw = w, ch = h;
    if (grown_ && !pool_) {
        int sw = 0, sh = 0;
        SDL_GetRendererOutputSize(renderer, &sw, &sh);
        cw = std::clamp(static_cast<int>(static_cast<float>(w) * kGrowth), w, std::max(w, sw));
        ch = std::clamp(static_cast<int>(static_cast<float>(h) * kGrowth), h, std::max(h, sh));
    }
    if (!MakeStorage(renderer, *slot, cw, ch, frame, opaque)) return nullptr;
    // At its first change of size an animated picture gets the storage for all the copies it
    // draws in a frame and two more (a fade or a change of colour adds one; its size rounds
    // two ways as it moves) at once, rather than one more in each of its next frames.
    if (grown_ && !sparesMade_ && !pool_) {
        sparesMade_ = true;
        int drawn = 0;
        for (auto e = entries_.begin(); e != entries_.begin() + used_; ++e)
            if (e->valid && e->lastFrame + 1 == frame) ++drawn;
        for (int spare = 0; spare < drawn + 1 && used_ < kMaxCopies; ++spare)
            if (!MakeStorage(renderer, entries_[static_cast<size_t>(used_++)], cw, ch, frame,
                             opaque))
                break;
    }
    return slot;
}

void ScaledCopies::DropStorage(Entry& slot) {
    if (!slot.texture) return;
    if (pool_)
        pool_->Give(slot.storage, slot.lease);
    else
        SDL_DestroyTexture(slot.texture);
    slot.texture = nullptr;
    slot.capacityW = slot.capacityH = 0;
    slot.storage = -1;
    slot.lease = 0;
}

bool ScaledCopies::MakeStorage(SDL_Renderer* renderer, Entry& slot, int w, int h,
                               std::uint64_t frame, bool opaque) {
    DropStorage(slot);
    slot.valid = false;
    if (pool_) {
        const CopyStoragePool::Lent lent = pool_->Take(renderer, w, h, frame, opaque);
        slot.texture = lent.texture;
        slot.capacityW = lent.width;
        slot.capacityH = lent.height;
        slot.storage = lent.index;
        slot.lease = lent.lease;
        if (!slot.texture) return false;
        ++textures_;
        return true;
    }
    slot.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    slot.capacityW = slot.texture ? w : 0;
    slot.capacityH = slot.texture ? h : 0;
    if (!slot.texture) return false;
    ++textures_;
    SDL_SetTextureScaleMode(slot.texture, SDL_ScaleModeNearest);
    // The pixels carry the tint and are drawn unmodulated, blending over the screen. SDL
    // builds (allocating) the blitter on a texture's first draw and keeps it while the blend
    // mode stays: one of its transparent pixels (SDL clears new textures) is drawn now, so a
    // copy made later in this storage draws without allocating.
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderCopy(renderer, slot.texture, &pixel, &pixel);
    return true;
}

ScaledCopies::Copy ScaledCopies::Make(SDL_Renderer* renderer, const PixelSource& image,
                                      const ScaledCopyKey& key, std::uint64_t frame,
                                      WorkerPool* workers, CopyStoragePool* storage) {
    if (image.empty() || key.clipW <= 0 || key.clipH <= 0) return {};
    if (!pool_ && used_ == 0) pool_ = storage;
    const ScaledCopyKey plainKey = key.Plain();
    Entry* plain = Lookup(plainKey);
    if (!plain) {
        if (!grown_ && Resized(plainKey, frame)) grown_ = true;
        plain = Slot(renderer, plainKey, frame, nullptr, image.opaque || image.a < 0);
        if (!plain || !MakePlain(*plain, image, plainKey, workers)) return {};
    }
    Use(*plain, frame);
    if (key == plainKey) return {plain->texture, plain->opaque};

    Entry* slot = Slot(renderer, key, frame, plain, plain->opaque && key.tint.a == 255);
    if (!slot || !MakeTinted(*slot, *plain, key)) return {};
    Use(*slot, frame);
    return {slot->texture, slot->opaque};
}

bool ScaledCopies::MakePlain(Entry& slot, const PixelSource& image, const ScaledCopyKey& key,
                             WorkerPool* workers) {
    SDL_Rect area{0, 0, key.clipW, key.clipH};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(slot.texture, &area, &pixels, &pitch) != 0) return false;
    slot.opaque = Resample(image, key, static_cast<std::uint8_t*>(pixels), pitch, workers);
    SDL_UnlockTexture(slot.texture);
    slot.key = key;
    slot.valid = true;
    ++resamples_;
    ++builds_;
    return true;
}

bool ScaledCopies::MakeTinted(Entry& slot, const Entry& plain, const ScaledCopyKey& key) {
    // The software renderer's streaming textures lock onto their own pixels, so the plain
    // picture is read where it lies.
    SDL_Rect area{0, 0, key.clipW, key.clipH};
    void* from = nullptr;
    void* to = nullptr;
    int fromPitch = 0, toPitch = 0;
    if (SDL_LockTexture(plain.texture, &area, &from, &fromPitch) != 0) return false;
    if (SDL_LockTexture(slot.texture, &area, &to, &toPitch) != 0) {
        SDL_UnlockTexture(plain.texture);
        return false;
    }
    // Each channel times its tint, rounded down as SDL's modulation rounds: a table a channel.
    std::array<std::array<std::uint8_t, 256>, 4> times;
    const std::uint32_t mod[4] = {key.tint.b, key.tint.g, key.tint.r, key.tint.a};
    for (int c = 0; c < 4; ++c)
        for (std::uint32_t v = 0; v < 256; ++v)
            times[static_cast<size_t>(c)][v] = static_cast<std::uint8_t>(v * mod[c] / 255);
    for (int y = 0; y < key.clipH; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(from) + static_cast<std::ptrdiff_t>(y) * fromPitch);
        auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to) +
                                                     static_cast<std::ptrdiff_t>(y) * toPitch);
        for (int x = 0; x < key.clipW; ++x) {
            const std::uint32_t p = src[x];  // ARGB8888: B in the low byte
            dst[x] = std::uint32_t{times[0][p & 0xff]} |
                     std::uint32_t{times[1][(p >> 8) & 0xff]} << 8 |
                     std::uint32_t{times[2][(p >> 16) & 0xff]} << 16 |
                     std::uint32_t{times[3][p >> 24]} << 24;
        }
    }
    SDL_UnlockTexture(slot.texture);
    SDL_UnlockTexture(plain.texture);
    slot.opaque = plain.opaque && key.tint.a == 255;
    slot.key = key;
    slot.valid = true;
    ++builds_;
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
    pool_ = nullptr;
    used_ = 0;
    grown_ = false;
    sparesMade_ = false;
}

void ScaledCopies::Release() {
    for (Entry& e : entries_) DropStorage(e);
    Forget();
}

}  // namespace pb
