#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/render/RenderDevice.h"

namespace pb {

namespace {
/// The byte of a 32-bit pixel that `mask` selects; -1 unless it is one whole byte.
int ChannelByte(std::uint32_t mask) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (mask == (0xffu << shift))
            return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
    }
    return -1;
}
}  // namespace

Texture::Texture(RgbaImage image, std::string name)
    : image_(std::move(image)), name_(std::move(name)) {}

Texture::Texture(RgbaImage image, std::string name, std::string file)
    : image_(std::move(image)), name_(std::move(name)), file_(std::move(file)) {}

Texture::Texture(int width, int height, std::string name, std::string file,
                 std::shared_ptr<Pending<RgbaImage>> pending)
    : pending_(std::move(pending)), name_(std::move(name)), file_(std::move(file)) {
    image_.width = width;
    image_.height = height;
}

void Texture::Resolve() const {
    if (!pending_) return;
    std::optional<RgbaImage> decoded;
    try {
        decoded = pending_->Take();
    } catch (const std::exception&) {
        // Reported by the assets that loaded it; the texture is empty.
    }
    pending_.reset();
    if (decoded && decoded->width == image_.width && decoded->height == image_.height)
        image_.pixels = std::move(decoded->pixels);
    else
        image_ = RgbaImage();
}

bool Texture::holdsPixels() const {
    Resolve();
    return !image_.pixels.empty();
}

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
        // Pixels let go come back from the old copy while it lives, else from the file.
        if (!holdsPixels()) RestorePixels();
        ReleaseNative();  // made by another (or a gone) renderer
        nativeOwner_ = owner;
    }
}

PixelSource Texture::LockNative() const {
    if (!native_ || nativeOwner_.expired()) return {};
    int access = 0;
    if (SDL_QueryTexture(native_, nullptr, &access, nullptr, nullptr) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return {};
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(nativeFormat_, &bpp, &r, &g, &b, &a) || bpp != 32) return {};
    PixelSource source;
    source.width = image_.width;
    source.height = image_.height;
    source.r = ChannelByte(r);
    source.g = ChannelByte(g);
    source.b = ChannelByte(b);
    source.a = a ? ChannelByte(a) : -1;
    // Without an alpha channel only an opaque picture reads back as it was.
    if (source.r < 0 || source.g < 0 || source.b < 0 || (a && source.a < 0) || (!a && opaque_ != 1))
        return {};
    void* pixels = nullptr;
    if (SDL_LockTexture(native_, nullptr, &pixels, &source.pitch) != 0) return {};
    source.data = static_cast<const std::uint8_t*>(pixels);
    return source;
}

void Texture::UnlockNative() const { SDL_UnlockTexture(native_); }

std::optional<RgbaImage> Texture::ReadPixels() const {
    if (holdsPixels() || image_.empty()) return image_;
    if (PixelSource source = LockNative(); !source.empty()) {
        RgbaImage out(image_.width, image_.height);
        int failed =
            SDL_ConvertPixels(image_.width, image_.height, nativeFormat_, source.data, source.pitch,
                              SDL_PIXELFORMAT_RGBA32, out.pixels.data(), image_.width * 4);
        UnlockNative();
        if (!failed) return out;
    }
    if (file_.empty()) return std::nullopt;
    std::optional<RgbaImage> read = LoadPng(file_);
    if (!read || read->width != image_.width || read->height != image_.height) return std::nullopt;
    return read;
}

bool Texture::RestorePixels() {
    if (holdsPixels()) return true;
    std::optional<RgbaImage> read = ReadPixels();
    if (!read) return false;
    image_.pixels = std::move(read->pixels);
    return true;
}

void Texture::DropPixels(RenderDevice& device) {
    if (file_.empty() || !holdsPixels()) return;
    if (device.software()) {
        // Only when the copy reads back exactly.
        PixelSource source = LockNative();
        if (source.empty()) return;
        UnlockNative();
    }
    image_.pixels = std::vector<std::uint8_t>();
}

void Texture::SetImage(RgbaImage image) {
    if (image.width != image_.width || image.height != image_.height) ReleaseNative();
    pending_.reset();
    file_.clear();
    image_ = std::move(image);
    opaque_ = -1;
    scaled_.Invalidate();
    dirty_ = true;
    ++revision_;
}

void Texture::SetFilterMode(FilterMode mode) {
    if (mode == filter_) return;
    filter_ = mode;
    ++revision_;
    if (native_ && !nativeOwner_.expired())
        SDL_SetTextureScaleMode(
            native_, mode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

std::optional<std::vector<std::uint8_t>> Texture::EncodeToPNG() const {
    std::optional<RgbaImage> pixels = ReadPixels();
    if (!pixels) return std::nullopt;
    return EncodePng(*pixels);
}

bool Texture::opaque() const {
    Resolve();
    if (opaque_ < 0) {
        // Worked out before the pixels are let go; read back should they be gone.
        std::optional<RgbaImage> read;
        const RgbaImage* image = &image_;
        if (!holdsPixels() && (read = ReadPixels())) image = &*read;
        bool all = true;
        for (std::size_t i = 3; all && i < image->pixels.size(); i += 4)
            all = image->pixels[i] == 255;
        opaque_ = all ? 1 : 0;
    }
    return opaque_ == 1;
}

SDL_Texture* Texture::NativeFor(RenderDevice& device, bool blend) {
    Resolve();
    if (image_.empty()) return nullptr;
    AdoptRenderer(device);
    // Kept in the format the renderer draws into: the software renderer fills triangles of a
    // picture that replaces what is under it straight into their target then, instead of
    // through a temporary surface per triangle.
    const std::uint32_t format = device.textureFormat(opaque());
    if (native_ && format != nativeFormat_) {
        if (!RestorePixels()) return nullptr;
        SDL_DestroyTexture(native_);
        native_ = nullptr;
    }
    if (!native_) {
        if (!RestorePixels()) return nullptr;
        const bool convert = format != SDL_PIXELFORMAT_RGBA32;
        // The software renderer's copies are plain surfaces that can be read back; they let
        // the pixels in memory go.
        const bool streaming = convert || device.software();
        native_ =
            SDL_CreateTexture(device.renderer(), format,
                              streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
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
        DropPixels(device);
    }
    if (blend != nativeBlends_) {
        SDL_SetTextureBlendMode(native_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        nativeBlends_ = blend;
    }
    return native_;
}

ScaledCopies::Copy Texture::ScaledFor(RenderDevice& device, const ScaledCopyKey& key) {
    Resolve();
    if (image_.empty()) return {};
    AdoptRenderer(device);
    const std::uint64_t frame = device.frame();
    if (ScaledCopies::Copy copy = scaled_.Find(key, frame); copy.texture) return copy;
    if (!holdsPixels()) {
        if (PixelSource source = LockNative(); !source.empty()) {
            source.opaque = opaque_ == 1;  // worked out before the pixels were let go
            ScaledCopies::Copy copy = scaled_.Make(device.renderer(), source, key, frame,
                                                   device.workers(), device.copyStorage());
            UnlockNative();
            return copy;
        }
        if (!RestorePixels()) return {};
    }
    PixelSource source = PixelSource::Of(image_);
    source.opaque = opaque();  // the copy's storage is set up for its blend mode
    return scaled_.Make(device.renderer(), source, key, frame, device.workers(),
                        device.copyStorage());
}

}  // namespace pb
