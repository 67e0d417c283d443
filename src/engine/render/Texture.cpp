#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/render/RenderDevice.h"

namespace pb {

Texture::Texture(RgbaImage image, std::string name)
    : image_(std::move(image)), name_(std::move(name)) {}

Texture::~Texture() { ReleaseNative(); }

void Texture::ReleaseNative() {
    // After the renderer is gone its textures are gone too: only free live ones.
    if (!nativeOwner_.expired()) {
        if (native_) SDL_DestroyTexture(native_);
        scaled_.Release();
    } else {
        scaled_.Forget();
    }
    native_ = nullptr;
    nativeOwner_.reset();
}

void Texture::AdoptRenderer(RenderDevice& device) {
    std::shared_ptr<const void> owner = device.lifetimeToken().lock();
    std::shared_ptr<const void> mine = nativeOwner_.lock();
    if (mine != owner) {
        ReleaseNative();  // made by another (or a gone) renderer
        nativeOwner_ = owner;
    }
}

void Texture::SetImage(RgbaImage image) {
    if (image.width != image_.width || image.height != image_.height) ReleaseNative();
    image_ = std::move(image);
    opaque_ = -1;
    scaled_.Invalidate();
    dirty_ = true;
}

void Texture::SetFilterMode(FilterMode mode) {
    if (mode == filter_) return;
    filter_ = mode;
    if (native_ && !nativeOwner_.expired())
        SDL_SetTextureScaleMode(
            native_, mode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

std::optional<std::vector<std::uint8_t>> Texture::EncodeToPNG() const { return EncodePng(image_); }

bool Texture::opaque() const {
    if (opaque_ < 0) {
        bool all = true;
        for (std::size_t i = 3; all && i < image_.pixels.size(); i += 4)
            all = image_.pixels[i] == 255;
        opaque_ = all ? 1 : 0;
    }
    return opaque_ == 1;
}

SDL_Texture* Texture::NativeFor(RenderDevice& device, bool blend) {
    if (image_.empty()) return nullptr;
    AdoptRenderer(device);
    // Kept in the format the renderer draws into: the software renderer fills triangles of a
    // picture that replaces what is under it straight into their target then, instead of
    // through a temporary surface per triangle.
    const std::uint32_t format = device.textureFormat(opaque());
    if (native_ && format != nativeFormat_) {
        SDL_DestroyTexture(native_);
        native_ = nullptr;
    }
    if (!native_) {
        const bool convert = format != SDL_PIXELFORMAT_RGBA32;
        native_ =
            SDL_CreateTexture(device.renderer(), format,
                              convert ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                              image_.width, image_.height);
        if (!native_) return nullptr;
        nativeFormat_ = format;
        SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
        nativeBlends_ = true;
        SDL_SetTextureScaleMode(
            native_, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        dirty_ = true;
    }
    if (dirty_) {
        if (nativeFormat_ == SDL_PIXELFORMAT_RGBA32) {
            SDL_UpdateTexture(native_, nullptr, image_.pixels.data(), image_.width * 4);
        } else {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(native_, nullptr, &pixels, &pitch) != 0) return nullptr;
            SDL_ConvertPixels(image_.width, image_.height, SDL_PIXELFORMAT_RGBA32,
                              image_.pixels.data(), image_.width * 4, nativeFormat_, pixels, pitch);
            SDL_UnlockTexture(native_);
        }
        dirty_ = false;
    }
    if (blend != nativeBlends_) {
        SDL_SetTextureBlendMode(native_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        nativeBlends_ = blend;
    }
    return native_;
}

ScaledCopies::Copy Texture::ScaledFor(RenderDevice& device, const ScaledCopyKey& key) {
    if (image_.empty()) return {};
    AdoptRenderer(device);
    return scaled_.Get(device.renderer(), image_, key);
}

}  // namespace pb
