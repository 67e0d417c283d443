#pragma once
// A picture that renderers and materials draw with. The renderer's copy is made on first draw
// and after every change. A picture read from a file is held once: its pixels are let go when
// the renderer's copy is made, and read back from that copy (software renderer) or the file
// when they are needed again; pictures made at run time keep theirs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WorkerPool.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/ScaledCopies.h"

struct SDL_Texture;

namespace pb {

class RenderDevice;

enum class FilterMode { Point, Bilinear };

/// Shared by materials, sprites and caches through std::shared_ptr.
class Texture {
  public:
    explicit Texture(RgbaImage image, std::string name = {});
    /// The picture of PNG file `file`, whose pixels `image` are.
    Texture(RgbaImage image, std::string name, std::string file);
    /// The `width` x `height` picture of PNG file `file`, being decoded by `pending`: waited
    /// for when first needed. One that fails to decode is an empty texture.
    Texture(int width, int height, std::string name, std::string file,
            std::shared_ptr<Pending<RgbaImage>> pending);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The resource name it was loaded from; empty for textures made at run time.
    const std::string& name() const { return name_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    /// The pixels, from memory, the renderer's copy or the file; nullopt when none can be had
    /// (a file that went missing).
    std::optional<RgbaImage> ReadPixels() const;
    /// Whether the pixels are held in memory beside the renderer's copy.
    bool holdsPixels() const;
    /// Replaces the pixels (the texture is then one made at run time); drawn from the next
    /// frame on.
    void SetImage(RgbaImage image);

    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);

    /// A number no other texture of the process has (DrawList::NewSerial): what a frame's
    /// draw list knows it by.
    std::uint64_t serial() const { return serial_; }
    /// Counts the changes of its pixels and filter mode.
    std::uint64_t revision() const { return revision_; }

    /// Whether every pixel has alpha 255 (worked out once per image).
    bool opaque() const;

    /// The PNG file bytes of the pixels.
    std::optional<std::vector<std::uint8_t>> EncodeToPNG() const;

    /// The renderer's copy, made or refreshed when needed, set to blend over what is under it
    /// or (`blend` false) to replace it with its pixels, alpha included. Null for an empty
    /// image or when the renderer refuses it (logged by the caller). Owned by this texture.
    SDL_Texture* NativeFor(RenderDevice& device, bool blend = true);
    /// A copy resampled for a 1:1 draw (software renderer), made or reused as needed. Owned by
    /// this texture.
    ScaledCopies::Copy ScaledFor(RenderDevice& device, const ScaledCopyKey& key);
    /// Resampled copies made so far.
    int scaledBuilds() const { return scaled_.builds(); }
    int scaledResamples() const { return scaled_.resamples(); }

  private:
    void ReleaseNative();
    /// Takes the decoded pixels once they are first needed.
    void Resolve() const;
    /// The renderer's copy as pixels to read, locked; empty when it cannot be read without
    /// loss. Unlock with UnlockNative.
    PixelSource LockNative() const;
    void UnlockNative() const;
    /// Gets the pixels back into memory when they were let go. False when they cannot be had.
    bool RestorePixels();
    /// Lets the pixels go when they can be had again.
    void DropPixels(RenderDevice& device);
    /// Drops what another (or a gone) renderer made and takes `device`'s as the owner.
    void AdoptRenderer(RenderDevice& device);

    /// Filled in from pending_ when first needed (hence mutable).
    mutable RgbaImage image_;
    mutable std::shared_ptr<Pending<RgbaImage>> pending_;
    std::string name_;
    /// The PNG file the pixels came from; empty for textures made at run time.
    std::string file_;
    std::uint64_t serial_ = DrawList::NewSerial();
    std::uint64_t revision_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    SDL_Texture* native_ = nullptr;
    ScaledCopies scaled_;
    /// Expires with the renderer, which frees its textures itself.
    std::weak_ptr<const void> nativeOwner_;
    bool dirty_ = true;
    /// -1: not worked out yet; else 0 or 1.
    mutable int opaque_ = -1;
    /// Pixel format of native_ (SDL_PixelFormatEnum) and whether it is set to blend.
    std::uint32_t nativeFormat_ = 0;
    bool nativeBlends_ = true;
};

}  // namespace pb
