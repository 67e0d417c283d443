#include "engine/render/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
                                      const ScaledCopyKey& key) {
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
    slot->opaque = Resample(image, key, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(slot->texture);
    slot->key = key;
    slot->valid = true;
    slot->lastUse = clock_;
    ++builds_;
    return {slot->texture, slot->opaque};
}

bool ScaledCopies::Resample(const PixelSource& image, const ScaledCopyKey& key, std::uint8_t* out,
                            int pitch) {
    const int tw = image.width, th = image.height;
    // Texel coordinate of a pixel centre: the rectangle's edges map to u0..u1 and v0..v1.
    const float du = (key.u1 - key.u0) * static_cast<float>(tw) / static_cast<float>(key.width);
    const float dv = (key.v1 - key.v0) * static_cast<float>(th) / static_cast<float>(key.height);
    const float su = key.u0 * static_cast<float>(tw) - (key.point ? 0.0f : 0.5f);
    const float sv = key.v0 * static_cast<float>(th) - (key.point ? 0.0f : 0.5f);
    const std::uint8_t* src = image.data;
    const std::size_t stride = static_cast<std::size_t>(image.pitch);
    // Channel offsets in R G B A order; a source without alpha is opaque.
    const int offset[4] = {image.r, image.g, image.b, image.a};
    std::uint32_t alphaAnd = 0xff;
    for (int y = 0; y < key.clipH; ++y) {
        float ty = sv + (static_cast<float>(key.clipY + y) + 0.5f) * dv;
        Tap ry = key.point ? PointTap(ty, th) : LinearTap(ty, th);
        const std::uint8_t* row0 = src + static_cast<std::size_t>(ry.i0) * stride;
        const std::uint8_t* row1 = src + static_cast<std::size_t>(ry.i1) * stride;
        auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < key.clipW; ++x) {
            float tx = su + (static_cast<float>(key.clipX + x) + 0.5f) * du;
            Tap rx = key.point ? PointTap(tx, tw) : LinearTap(tx, tw);
            const std::uint8_t* a = row0 + rx.i0 * 4;
            const std::uint8_t* b = row0 + rx.i1 * 4;
            const std::uint8_t* c = row1 + rx.i0 * 4;
            const std::uint8_t* d = row1 + rx.i1 * 4;
            std::uint32_t ch[4];
            for (int k = 0; k < 3; ++k) {
                const int o = offset[k];
                float top = a[o] + (b[o] - a[o]) * rx.f;
                float bottom = c[o] + (d[o] - c[o]) * rx.f;
                ch[k] = static_cast<std::uint32_t>(top + (bottom - top) * ry.f + 0.5f);
            }
            if (offset[3] < 0) {
                ch[3] = 255;
            } else {
                const int o = offset[3];
                float top = a[o] + (b[o] - a[o]) * rx.f;
                float bottom = c[o] + (d[o] - c[o]) * rx.f;
                ch[3] = static_cast<std::uint32_t>(top + (bottom - top) * ry.f + 0.5f);
            }
            alphaAnd &= ch[3];
            dst[x] = (ch[3] << 24) | (ch[0] << 16) | (ch[1] << 8) | ch[2];
        }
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
