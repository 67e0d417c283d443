/*
 * Rasterises text into white textures with SDL_ttf and caches them by text, pixel size, outline
 * and alignment. Get looks in the cache first; on a miss Rasterize takes a font from Font(), which
 * starts the library and opens each size on first use, and the result is stored before Trim
 * enforces the cache limits. Measuring calls share the same fonts, so state set on a font for one
 * rendering can reach them.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/render/SurfaceImage.h"
#include "engine/render/TtfLibrary.h"

namespace pb {

void TextRenderer::FontCloser::operator()(_TTF_Font* f) const {
    if (f) library->CloseFont(f);
}

std::size_t TextRenderer::KeyHash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    // The shifts of h make the order of the fields count, so size 2 with outline 1 is not mixed
    // like size 1 with outline 2.
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.pixelSize));
    mix(static_cast<std::size_t>(k.outlinePx));
    mix(static_cast<std::size_t>(k.align));
    return h;
}

TextRenderer::TextRenderer(Log& log, std::string fontPath, const TtfLibrary* library)
    : log_(log), fontPath_(std::move(fontPath)), ttf_(library) {}

// Fonts have to be closed before the library quits, and Quit runs only if Init succeeded here.
TextRenderer::~TextRenderer() {
    cache_.clear();
    cacheBytes_ = 0;
    fonts_.clear();
    if (ttfStarted_) ttf_->Quit();
}

_TTF_Font* TextRenderer::Font(int pixelSize) {
    // One failure at any size blocks every later request, including sizes already open, so the
    // error is logged once instead of every frame.
    if (fontFailed_) return nullptr;
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second.get();
    if (!ttfStarted_) {
        // Loaded by a worker since the engine started; waits only if it is not done yet.
        if (!ttf_) ttf_ = &TtfLibrary::Get();
        if (!ttf_->ok()) {
            log_.Error("cannot draw text: " + ttf_->error());
            fontFailed_ = true;
            return nullptr;
        }
        if (ttf_->Init() != 0) {
            log_.Error(std::string("cannot start the font library: ") + SDL_GetError());
            fontFailed_ = true;
            return nullptr;
        }
        ttfStarted_ = true;
    }
    // The file is read once and its bytes serve every pixel size. SDL_RWFromConstMem does not copy
    // them, so fontBytes_ must stay unchanged while any font is open.
    if (fontBytes_.empty()) {
        std::ifstream in(fontPath_, std::ios::binary);
        std::ostringstream bytes;
        if (in && bytes << in.rdbuf()) fontBytes_ = std::move(bytes).str();
    }
    // A file that cannot be read is opened by name, for the library's own error.
    SDL_RWops* rw =
        fontBytes_.empty() || fontBytes_.size() > static_cast<std::size_t>(INT_MAX)
            ? nullptr
            : SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
    // The 1 hands the stream to the library, which closes it with the font; the bytes behind it
    // still belong to fontBytes_.
    TTF_Font* font =
        rw ? ttf_->OpenFontRW(rw, 1, pixelSize) : ttf_->OpenFont(fontPath_.c_str(), pixelSize);
    if (!font) {
        log_.Error("cannot open the font " + fontPath_ + ": " + SDL_GetError());
        fontFailed_ = true;
        return nullptr;
    }
    fonts_.emplace(pixelSize, std::unique_ptr<_TTF_Font, FontCloser>(font, FontCloser{ttf_}));
    return font;
}

int TextRenderer::LineHeight(int pixelSize) {
    // Unlike Get, the measuring methods answer 0 for a size out of range without logging.
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) return 0;
    TTF_Font* font = Font(pixelSize);
    return font ? ttf_->FontLineSkip(font) : 0;
}

int TextRenderer::LineWidth(const std::string& line, int pixelSize) {
    if (line.empty() || pixelSize < 1 || pixelSize > kMaxPixelSize) return 0;
    TTF_Font* font = Font(pixelSize);
    int w = 0, h = 0;
    if (!font || ttf_->SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

TextImage TextRenderer::Get(std::string_view text, int pixelSize, int outlinePx, TextAlign align) {
    if (text.empty()) return {};
    if (pixelSize < 1 || pixelSize > kMaxPixelSize || outlinePx < 0 || outlinePx > kMaxOutlinePx) {
        log_.Error("text size " + std::to_string(pixelSize) + " with outline " +
                   std::to_string(outlinePx) + " is out of range");
        return {};
    }
    // This key only borrows the caller's text, which is why the stored entry below builds its own
    // string.
    KeyView key{text, pixelSize, outlinePx, align};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.image;
    }
    // Failures are cached too, so a broken text is reported once and not retried every frame.
    TextImage image = Rasterize(key);
    cache_.emplace(Key{std::string(text), pixelSize, outlinePx, align}, Entry{image, ++useClock_});
    cacheBytes_ += Weight(image);
    // The local image still shares the new texture here, so its use count is at least 2 and Trim
    // cannot evict what is about to be returned.
    Trim();
    return image;
}

TextImage TextRenderer::Rasterize(const KeyView& key) {
    TTF_Font* font = Font(key.pixelSize);
    if (!font) return {};
    ttf_->SetFontOutline(font, key.outlinePx);
    ttf_->SetFontWrappedAlign(font, key.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                    : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
    std::string text(key.text);  // SDL_ttf wants a terminated string
    // Wrap length 0: lines break at "\n" only.
    SDL_Surface* surface =
        ttf_->RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    // The font is shared by all texts of this size, so a leftover outline would widen what
    // LineWidth measures. Alignment needs no reset because it is set before each rendering.
    ttf_->SetFontOutline(font, 0);
    if (!surface) {
        log_.Error("cannot draw the text \"" + text + "\": " + SDL_GetError());
        return {};
    }
    std::string error;
    std::optional<RgbaImage> image = ImageFromSurface(surface, &error);
    SDL_FreeSurface(surface);
    if (!image) {
        log_.Error("cannot draw the text \"" + text + "\": " + error);
        return {};
    }
    ++rasterizeCount_;
    // The size is taken before the image is moved into the texture.
    int w = image->width, h = image->height;
    return {std::make_shared<Texture>(std::move(*image)), w, h};
}

// A 200 x 50 image counts as 80,000 bytes. A cached failure weighs nothing but still counts
// towards kCacheLimit.
std::size_t TextRenderer::Weight(const TextImage& image) {
    // The pixels in memory and the renderer's copy of them.
    return image.texture ? 2u * 4u * static_cast<std::size_t>(image.width) *
                               static_cast<std::size_t>(image.height)
                         : 0u;
}

// Each pass scans the whole cache and removes the least recently used entry that can go. When
// every entry's texture is held elsewhere, for example by a TextMesh, it gives up and the cache
// stays over its limits.
void TextRenderer::Trim() {
    while (cache_.size() > kCacheLimit || cacheBytes_ > kCacheBytes) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it) {
            // Only entries that nobody draws any more can go.
            if (it->second.image.texture && it->second.image.texture.use_count() > 1) continue;
            if (oldest == cache_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == cache_.end()) return;
        // The weight is subtracted first, since erasing destroys the image it is computed from.
        cacheBytes_ -= Weight(oldest->second.image);
        cache_.erase(oldest);
    }
}

}  // namespace pb
