#pragma once
// A texture's pictures resampled to the exact pixel size they are drawn at. SDL's software
// renderer scales a copy slowly and, with linear filtering, through temporary surfaces on
// every draw; a 1:1 copy of a picture made once is a plain row copy. Used only with the
// software renderer.

#include <array>
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/render/ImageIO.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace pb {

class CopyStoragePool;
class WorkerPool;

/// What part of the texture is shown at which size and tint. `u0`, `v0` (texture coordinates,
/// v = 0 at the top row) land on the left and top edges of the `width` x `height` rectangle,
/// `u1`, `v1` on the right and bottom ones (u1 < u0 mirrors). Only the part `clipX`, `clipY`,
/// `clipW`, `clipH` of the rectangle is made (a large picture that is mostly off screen).
struct ScaledCopyKey {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int width = 0, height = 0;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    bool point = false;  ///< nearest texel instead of bilinear
    /// Multiplies each channel of the copy (as SDL's colour and alpha modulation would). It is
    /// part of the pixels, so the copy is drawn unmodulated: SDL's software renderer blends
    /// a modulated texture several times slower and rebuilds its blitter, allocating,
    /// whenever the modulation is switched on or off.
    Color32 tint{};
    bool operator==(const ScaledCopyKey&) const = default;
    /// The same picture untinted.
    ScaledCopyKey Plain() const {
        ScaledCopyKey k = *this;
        k.tint = {};
        return k;
    }
};

/// Pixels to resample from: 4 bytes a pixel, rows `pitch` bytes apart, each channel one byte at
/// its offset in the pixel (`a` < 0: no alpha, every pixel opaque).
struct PixelSource {
    const std::uint8_t* data = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
    int r = 0, g = 1, b = 2, a = 3;
    /// Every pixel is known to have alpha 255 (so are the copies of untinted parts).
    bool opaque = false;

    static PixelSource Of(const RgbaImage& image) {
        return {image.pixels.data(), image.width, image.height, image.width * 4};
    }
    bool empty() const { return !data || width <= 0 || height <= 0; }
};

/// Up to kMaxCopies copies of one texture. A tinted copy is made from the untinted one of the
/// same size (kept beside it), so a fade or a change of colour costs a pass over the pixels,
/// not a resample. A new copy takes the storage (an SDL texture) of one not drawn in this
/// frame or the last that is large enough, else a free slot, else the least recently used
/// one. Storage comes from the renderer's CopyStoragePool when one is given (and goes back
/// to it), so a new size takes storage that exists; without one, each slot makes its own,
/// and storage that has to grow leaves room for an animation's next sizes (kGrowth).
class ScaledCopies {
  public:
    static constexpr int kMaxCopies = 8;
    /// How far a copy's storage grows past the size it was outgrown by (at most the screen).
    static constexpr float kGrowth = 2.5f;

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
    Copy Get(SDL_Renderer* renderer, const RgbaImage& image, const ScaledCopyKey& key,
             std::uint64_t frame = 0) {
        if (Copy c = Find(key, frame); c.texture) return c;
        return Make(renderer, PixelSource::Of(image), key, frame);
    }
    /// The copy for `key` if one is made and up to date. `frame` numbers the frame being
    /// drawn (RenderDevice::frame): copies drawn in it and the last one are kept.
    Copy Find(const ScaledCopyKey& key, std::uint64_t frame = 0);
    /// Makes the copy for `key` from `source` (after Find found none); a large one is resampled
    /// in bands on `workers` too, when given. Storage is taken from `storage` when given (the
    /// first pool given is kept until Release or Forget).
    Copy Make(SDL_Renderer* renderer, const PixelSource& source, const ScaledCopyKey& key,
              std::uint64_t frame = 0, WorkerPool* workers = nullptr,
              CopyStoragePool* storage = nullptr);
    /// The pictures are out of date (the texture's pixels changed); their storage is kept.
    void Invalidate();
    /// Gives the storage back to the pool (or destroys the SDL textures made without one);
    /// call only while their renderer lives.
    void Release();
    /// Drops the SDL textures without destroying them (their renderer already freed them).
    void Forget();
    /// Copies made so far (tests check reuse with it).
    int builds() const { return builds_; }
    /// Copies resampled from the texture's pixels; the others are made from the untinted copy
    /// of the same size (a text and its shadow, a fade).
    int resamples() const { return resamples_; }
    /// Storage taken so far: SDL textures made (each one allocates) or taken from the pool.
    int textures() const { return textures_; }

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
        /// The pool's storage and lease, when it came from the pool.
        int storage = -1;
        std::uint64_t lease = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;
    };
    /// A slot for a copy of `key`'s size, its storage large enough; not `keep`. Null when the
    /// renderer refuses a texture.
    Entry* Slot(SDL_Renderer* renderer, const ScaledCopyKey& key, std::uint64_t frame,
                const Entry* keep, bool opaque);
    /// Whether the picture of `key` was drawn at another size in the last frame (a zoom).
    bool Resized(const ScaledCopyKey& key, std::uint64_t frame) const;
    /// Replaces `slot`'s storage by a `w` x `h` texture (at least, from the pool) for a copy
    /// drawn in `frame`, likely `opaque`; false when the renderer refuses one.
    bool MakeStorage(SDL_Renderer* renderer, Entry& slot, int w, int h, std::uint64_t frame,
                     bool opaque);
    /// Gives `slot`'s storage back to the pool, or destroys it.
    void DropStorage(Entry& slot);
    /// The valid entry holding `key` exactly, or null.
    Entry* Lookup(const ScaledCopyKey& key);
    /// Resamples `image` into `slot` for untinted `key`; false when it cannot be locked.
    bool MakePlain(Entry& slot, const PixelSource& image, const ScaledCopyKey& key,
                   WorkerPool* workers);
    /// Writes `plain`'s pixels times `key.tint` into `slot`; false when either cannot be locked.
    bool MakeTinted(Entry& slot, const Entry& plain, const ScaledCopyKey& key);
    /// Resample's rows, on the calling thread.
    static bool ResampleRows(const PixelSource& image, const ScaledCopyKey& key, std::uint8_t* out,
                             int pitch);
    void Use(Entry& e, std::uint64_t frame);
    /// Whether `e` has storage (the pool may have taken its storage back).
    bool Held(const Entry& e) const;

    /// In place, so a texture's first copy does not allocate a list.
    std::array<Entry, kMaxCopies> entries_{};
    int used_ = 0;
    std::uint64_t clock_ = 0;
    int builds_ = 0;
    int resamples_ = 0;
    int textures_ = 0;
    CopyStoragePool* pool_ = nullptr;
    bool grown_ = false;  ///< resized from frame to frame: the picture is animated
    bool sparesMade_ = false;
};

}  // namespace pb
