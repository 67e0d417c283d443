/*
 * Owns what is drawn on and the SDL renderer over it: a surface in memory when headless, a window
 * otherwise. A window may be made later by Open; until then renderer_ is null and the size getters
 * answer with the size it will open at. The scratch and flat textures belong to the renderer, so
 * replacing it clears the pointers to them and renews token_, which other textures watch. A frame
 * starts with Clear, which also writes to the draw list, and ends with Present, which counts it.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/platform/Log.h"
#include "engine/render/CopyStoragePool.h"

namespace pb {

RenderDevice::RenderDevice(Log& log, bool headless, int width, int height, const std::string& title,
                           bool openLater)
    : log_(log), headless_(headless), width_(width), height_(height), title_(title) {
    if (headless_) {
        if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide)
            throw std::runtime_error("the offscreen size " + std::to_string(width) + "x" +
                                     std::to_string(height) + " is outside 1x1 to " +
                                     std::to_string(kMaxOffscreenSide) + "x" +
                                     std::to_string(kMaxOffscreenSide));
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_)
            throw std::runtime_error(std::string("cannot create the offscreen surface: ") +
                                     SDL_GetError());
        renderer_ = MakeOffscreenRenderer(surface_);
        if (!renderer_) {
            // The message is taken before another SDL call can change it. The surface is freed by
            // hand, as the destructor does not run when the constructor throws.
            std::string error = std::string("cannot create the renderer: ") + SDL_GetError();
            SDL_FreeSurface(surface_);
            throw std::runtime_error(error);
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        software_ = true;
        screenFormat_ = SDL_PIXELFORMAT_ARGB8888;
    } else if (!openLater) {
        Open();
    }
}

// Tries the window, then an accelerated renderer with vsync, then a software one if that is
// refused. When both renderers fail the window goes too, so a later call starts afresh.
void RenderDevice::Open() {
    if (renderer_) return;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (openFullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width_, height_, flags);
    if (!window_)
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        log_.Warning(std::string("no accelerated renderer, using software: ") + SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        std::string error = std::string("cannot create the renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        throw std::runtime_error(error);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    screenFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (software_) {
        Uint32 target = SDL_GetWindowPixelFormat(window_);
        // Only four-byte formats without a palette.
        if (SDL_BYTESPERPIXEL(target) == 4 && !SDL_ISPIXELFORMAT_INDEXED(target))
            screenFormat_ = target;
    }
}

// Depends on software_, which for a window is settled in Open: before that the answer is RGBA32.
std::uint32_t RenderDevice::textureFormat(bool opaque) const {
    if (!software_) return static_cast<std::uint32_t>(SDL_PIXELFORMAT_RGBA32);
    return opaque ? screenFormat_ : static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888);
}

SDL_Texture* RenderDevice::scratchTarget() {
    if (!software_) return nullptr;
    const int w = width(), h = height();
    // After a resize from 800x600 to 1024x768 the kept sizes differ, so the old target is
    // destroyed and a new one made below. If that fails, scratch_ stays null and the next call
    // tries again.
    if (scratch_ && (w != scratchW_ || h != scratchH_)) {
        SDL_DestroyTexture(scratch_);
        scratch_ = nullptr;
    }
    if (!scratch_) {
        scratch_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!scratch_) return nullptr;
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
        scratchW_ = w;
        scratchH_ = h;
    }
    return scratch_;
}

SDL_Texture* RenderDevice::flatTexture() {
    if (software_ || flat_) return flat_;
    flat_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!flat_) return nullptr;
    const Uint32 white = 0xffffffffu;
    // The 4 is the row length in bytes, one pixel of four. All the bytes are 0xff, so their order
    // does not matter.
    SDL_UpdateTexture(flat_, nullptr, &white, 4);
    SDL_SetTextureBlendMode(flat_, SDL_BLENDMODE_BLEND);
    return flat_;
}

void RenderDevice::WarmUp() {
    if (warmedUp_) return;
    // Set before the texture is made, so a failure is not tried again.
    warmedUp_ = true;
    SDL_Texture* flat = flatTexture();
    if (!flat) return;
    // Fully transparent and blended: every pixel stays as it was.
    const SDL_Color none{255, 255, 255, 0};
    const SDL_Vertex triangle[3] = {
        {{0, 0}, none, {0, 0}}, {{4, 0}, none, {1, 0}}, {{0, 4}, none, {0, 1}}};
    SDL_RenderGeometry(renderer_, flat, triangle, 3, nullptr, 0);
    // SDL may queue draw calls; without the flush the triangle could wait until the present.
    SDL_RenderFlush(renderer_);
}

CopyStoragePool* RenderDevice::copyStorage() {
    if (!software_) return nullptr;
    if (!copyStorage_) copyStorage_ = std::make_unique<CopyStoragePool>();
    return copyStorage_.get();
}

SDL_Renderer* RenderDevice::MakeOffscreenRenderer(SDL_Surface* surface) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return renderer;
}

bool RenderDevice::ResizeOffscreen(int width, int height) {
    // False here means that nothing changed: asking for the present size keeps the renderer and
    // its textures.
    if (!headless_ || (width == width_ && height == height_)) return false;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        log_.Error("cannot resize the screen to " + std::to_string(width) + "x" +
                   std::to_string(height) + ": each side must be from 1 to " +
                   std::to_string(kMaxSide) + " pixels");
        return false;
    }
    // The new surface and renderer are both made before the old ones are touched, so a failure
    // leaves the device as it was.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? MakeOffscreenRenderer(surface) : nullptr;
    if (!renderer) {
        log_.Error(std::string("cannot resize the offscreen surface: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    // The old renderer frees its textures; the new token tells them to make new copies.
    SDL_DestroyRenderer(renderer_);
    scratch_ = nullptr;  // freed with its renderer
    flat_ = nullptr;
    if (copyStorage_) copyStorage_->Forget();
    SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    // Replacing the token expires the weak pointers that lifetimeToken gave out, which tells
    // textures that their copies went with the old renderer and are not theirs to free.
    token_ = std::make_shared<int>(0);
    width_ = width;
    height_ = height;
    return true;
}

// Before the window exists, the wish is kept for Open along with the size of display 0; when that
// size cannot be read, switching on fails and changes nothing.
bool RenderDevice::SetFullscreen(bool on) {
    if (headless_) return false;
    if (!window_) {
        SDL_DisplayMode desktop{};
        if (on && SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
            log_.Warning(std::string("cannot switch fullscreen on: ") + SDL_GetError());
            return false;
        }
        openFullscreen_ = on;
        desktopWidth_ = on ? desktop.w : 0;
        desktopHeight_ = on ? desktop.h : 0;
        return true;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.Warning(std::string("cannot switch fullscreen ") + (on ? "on" : "off") + ": " +
                     SDL_GetError());
        return false;
    }
    return true;
}

bool RenderDevice::fullscreen() const {
    if (!window_) return openFullscreen_;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so either kind of
    // fullscreen gives a result other than 0.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void RenderDevice::SetWindowIcon(const RgbaImage& image) {
    if (!window_ || image.width <= 0 || image.height <= 0) return;
    // The surface borrows the image's pixels rather than copying them, in rows of width * 4 bytes,
    // so the image must live until the surface is freed below. SDL takes a non-const pointer,
    // hence the const_cast.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        log_.Warning(std::string("cannot make the window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// The renderer goes first, as it draws into the window or the surface, and it takes its textures
// with it.
RenderDevice::~RenderDevice() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Asked of the renderer each time, as a window can be resized between calls and on a high-DPI
// display can have more pixels than windowWidth says.
int RenderDevice::width() const {
    if (headless_) return width_;
    if (!renderer_) return openingWidth();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderDevice::height() const {
    if (headless_) return height_;
    if (!renderer_) return openingHeight();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int RenderDevice::windowWidth() const {
    if (!window_) return openingWidth();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int RenderDevice::windowHeight() const {
    if (!window_) return openingHeight();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void RenderDevice::Clear(float r, float g, float b) {
    // Clamps to 0..255 and rounds: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255.
    auto byte = [](float v) {
        return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    const Uint8 bytes[4] = {byte(r), byte(g), byte(b), 255};
    drawList_.Add(DrawList::Op::Clear);
    drawList_.Add(bytes);
    // The size is listed too, so the same colour on a resized screen gives a different list.
    drawList_.Add(width());
    drawList_.Add(height());
    if (probing_) return;
    SDL_SetRenderDrawColor(renderer_, bytes[0], bytes[1], bytes[2], 255);
    SDL_RenderClear(renderer_);
}

void RenderDevice::Present() {
    SDL_RenderPresent(renderer_);
    // The benchmark times a launch up to this line.
    if (!presented_) log_.Debug("first frame presented");
    presented_ = true;
    // Becomes 1 with the first present, so the pool below is first looked at in the second. On a
    // GPU renderer copyStorage gives null and nothing is reserved.
    ++frame_;
    // After the second frame (not before the first is seen, nor in a run of one frame): the
    // rest of the copies' storage. The first frames' copies make theirs as they need it.
    if (CopyStoragePool* pool = frame_ >= 2 ? copyStorage() : nullptr; pool && !pool->reserved()) {
        // Ticks divided by ticks per second, times 1000, give milliseconds: 5000 ticks at 1000000
        // a second are 5 ms.
        const std::uint64_t start = SDL_GetPerformanceCounter();
        pool->Reserve(renderer_, width(), height());
        const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                          static_cast<double>(SDL_GetPerformanceFrequency());
        char text[160];
        std::snprintf(text, sizeof text, "copy storage reserved: %d textures, %.1f MB, in %.1f ms",
                      pool->storages(), static_cast<double>(pool->bytes()) / (1 << 20), ms);
        log_.Debug(text);
    }
}

RgbaImage RenderDevice::ReadPixels() const {
    RgbaImage image(width(), height());
    // An empty image is treated as a failure, like a read that SDL refuses. The rows are width * 4
    // bytes long, with no gap between them.
    if (image.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                              image.pixels.data(), image.width * 4) != 0) {
        log_.Error(std::string("cannot read the screen: ") + SDL_GetError());
        return {};
    }
    // The screen is opaque; what the backend keeps in its alpha channel is not a picture.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace pb
