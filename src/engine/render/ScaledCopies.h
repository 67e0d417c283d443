#pragma once
// A texture's pictures resampled to the exact pixel size they are drawn at. SDL's software
// renderer scales a copy slowly and, with linear filtering, through temporary surfaces on
// every draw; a 1:1 copy of a picture made once is a plain row copy. Used only with the
// software renderer.

#include <array>
#include <cstdint>

#include "engine/render/ImageIO.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pb {

class WorkerPool;

/// What part of the texture is shown at which size. `u0`, `v0` (texture coordinates, v = 0 at
/// the top row) land on the left and top edges of the `width` x `height` rectangle, `u1`,
/// `v1` on the right and bottom ones (u1 < u0 mirrors). Only the part `clipX`, `clipY`,
/// `clipW`, `clipH` of the rectangle is made (a large picture that is mostly off screen).
struct ScaledCopyKey {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    bool point = false;  ///< nearest texel instead of bilinear
    /// Whether the copy is drawn tinted (not white) and translucent (alpha below 255). SDL's
    /// software renderer rebuilds a texture's blitter, allocating, whenever either changes,
    /// so a texture drawn both ways keeps a copy for each.
    bool tinted = false, faded = false;
    bool operator==(const ScaledCopyKey&) const = default;
};

/// Pixels to resample from: 4 bytes a pixel, rows `pitch` bytes apart, each channel one byte at
/// its offset in the pixel (`a` < 0: no alpha, every pixel opaque).
struct PixelSource {
    const std::uint8_t* data = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
    int r = 0, g = 1, b = 2, a = 3;

    static PixelSource Of(const RgbaImage& image) {
        return {image.pixels.data(), image.width, image.height, image.width * 4};
    }
    bool empty() const { return !data || width <= 0 || height <= 0; }
};

/// Up to kMaxCopies copies of one texture, the least recently used replaced. A copy's SDL
/// texture is reused for a new picture that fits in it, so a size that changes a little from
/// frame to frame does not allocate each time.
class ScaledCopies {
  public:
    static constexpr int kMaxCopies = 8;

    ScaledCopies() = default;
    ~ScaledCopies() = default;  // the owner calls Release while the renderer lives
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    struct Copy {
        SDL_Texture* texture = nullptr;  ///< picture at (0, 0), key.clipW x key.clipH
        bool opaque = false;             ///< every pixel has alpha 255
    };
    /// The copy for `key`, made from `image` when missing. A null texture when the renderer
    /// refuses one.
    Copy Get(SDL_Renderer* renderer, const RgbaImage& image, const ScaledCopyKey& key) {
        if (Copy c = Find(key); c.texture) return c;
        return Make(renderer, PixelSource::Of(image), key);
    }
    /// The copy for `key` if one is made and up to date.
    Copy Find(const ScaledCopyKey& key);
    /// Makes the copy for `key` from `source` (after Find found none); a large one is resampled
    /// in bands on `workers` too, when given.
    Copy Make(SDL_Renderer* renderer, const PixelSource& source, const ScaledCopyKey& key,
              WorkerPool* workers = nullptr);
    /// The pictures are out of date (the texture's pixels changed); their storage is kept.
    void Invalidate();
    /// Destroys the SDL textures; call only while their renderer lives.
    void Release();
    /// Drops the SDL textures without destroying them (their renderer already freed them).
    void Forget();
    /// Copies made so far (tests check reuse with it).
    int builds() const { return builds_; }
    /// Copies resampled from the texture's pixels; the others are copied from a twin with the
    /// same picture drawn with another tint or alpha (a text and its shadow).
    int resamples() const { return resamples_; }

    /// Writes the picture of `key` sampled from `image` into `out` (ARGB8888 pixels, rows
    /// `pitch` bytes apart, `key.clipW` x `key.clipH`), one band of rows per item on
    /// `workers` when given and the copy is large. Whether every pixel written is opaque.
    static bool Resample(const PixelSource& image, const ScaledCopyKey& key, std::uint8_t* out,
                         int pitch, WorkerPool* workers = nullptr);
    /// Copies of at least this many pixels are resampled in bands (on workers when given).
    static constexpr int kBandedPixels = 128 * 1024;
    static constexpr int kBandRows = 32;

  private:
    struct Entry {
        ScaledCopyKey key;
        bool valid = false;
        bool opaque = false;
        SDL_Texture* texture = nullptr;
        int capacityW = 0, capacityH = 0;
        std::uint64_t lastUse = 0;
    };
    /// A valid entry other than `except` holding the picture of `key` whatever its tint.
    const Entry* Twin(const ScaledCopyKey& key, const Entry* except) const;
    /// Copies `twin`'s picture into `out`; false when it cannot be read.
    static bool CopyFrom(const Entry& twin, const ScaledCopyKey& key, std::uint8_t* out, int pitch);
    /// Resample's rows, on the calling thread.
    static bool ResampleRows(const PixelSource& image, const ScaledCopyKey& key, std::uint8_t* out,
                             int pitch);

    /// In place, so a texture's first copy does not allocate a list.
    std::array<Entry, kMaxCopies> entries_{};
    int used_ = 0;
    std::uint64_t clock_ = 0;
    int builds_ = 0;
    int resamples_ = 0;
};

}  // namespace pb
