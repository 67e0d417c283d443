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

SDL_Texture* Texture::NativeFor(RenderDevice& device) {
    if (image_.empty()) return nullptr;
    AdoptRenderer(device);
    if (!native_) {
        native_ = SDL_CreateTexture(device.renderer(), SDL_PIXELFORMAT_RGBA32,
                                    SDL_TEXTUREACCESS_STATIC, image_.width, image_.height);
        if (!native_) return nullptr;
        SDL_SetTextureBlendMode(native_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(
            native_, filter_ == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        dirty_ = true;
    }
    if (dirty_) {
        SDL_UpdateTexture(native_, nullptr, image_.pixels.data(), image_.width * 4);
        dirty_ = false;
    }
    return native_;
}

ScaledCopies::Copy Texture::ScaledFor(RenderDevice& device, const ScaledCopyKey& key) {
    if (image_.empty()) return {};
    AdoptRenderer(device);
    return scaled_.Get(device.renderer(), image_, key);
}

}  // namespace pb
