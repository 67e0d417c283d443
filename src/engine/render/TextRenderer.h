#pragma once
// Rasterises text with the game's font into white textures that drawing tints. Each distinct
// (text, pixel size, outline, alignment) is rasterised once and cached.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Texture.h"

struct _TTF_Font;

namespace pb {

class Log;
class TtfLibrary;

/// How the lines of a multi-line text line up with each other.
enum class TextAlign { Left, Center, Right };

/// A rasterised text: white glyphs with alpha. Width and height are in pixels; an empty
/// text (or one that failed) has no texture and size 0.
struct TextImage {
    std::shared_ptr<Texture> texture;
    int width = 0;
    int height = 0;
};

class TextRenderer {
  public:
    static constexpr int kMaxPixelSize = 512;
    static constexpr int kMaxOutlinePx = 32;
    /// Entries kept before the least recently used ones that nobody holds are dropped.
    static constexpr std::size_t kCacheLimit = 512;
    /// Bytes of cached images kept (pixels and the renderer's copy), by the same rule: a few
    /// large texts weigh as much as hundreds of small ones. Texts on screen are held by what
    /// draws them and never dropped, so this bounds the texts no longer shown (a counter's
    /// past values): a few screens' worth, reached within the first minutes of play, after
    /// which the resident memory stays flat.
    static constexpr std::size_t kCacheBytes = 4u << 20;

    /// `fontPath`: a TrueType file. A font (or a font library) that cannot be opened is
    /// reported once, when text is first asked for; text then draws as nothing. `library`: the
    /// font library to draw with (tests give one of their own); the process's by default,
    /// waited for only when text is first asked for.
    TextRenderer(Log& log, std::string fontPath, const TtfLibrary* library = nullptr);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// The cached image of `text` ("\n" starts a new line). `outlinePx` > 0 gives the glyphs
    /// grown by that many pixels on every side (the image is 2 × outlinePx larger): draw it in
    /// the outline colour under the plain text, offset by -outlinePx. A shadow is the plain
    /// image drawn offset in the shadow colour. Sizes outside 1..kMaxPixelSize or outlines
    /// outside 0..kMaxOutlinePx are refused with an error line. Allocates nothing when cached.
    TextImage Get(std::string_view text, int pixelSize, int outlinePx = 0,
                  TextAlign align = TextAlign::Center);
    /// Distance between two baselines at `pixelSize`, in pixels (0 without a font).
    int LineHeight(int pixelSize);
    /// Width in pixels of one line of text (no "\n") at `pixelSize` (0 without a font).
    int LineWidth(const std::string& line, int pixelSize);

    /// How many texts were rasterised since start (tests check the cache with it).
    int rasterizeCount() const { return rasterizeCount_; }
    std::size_t cacheSize() const { return cache_.size(); }
    /// What the cached images weigh now (see kCacheBytes).
    std::size_t cacheBytes() const { return cacheBytes_; }

  private:
    struct Key {
        std::string text;
        int pixelSize;
        int outlinePx;
        TextAlign align;
    };
    struct KeyView {
        std::string_view text;
        int pixelSize;
        int outlinePx;
        TextAlign align;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const {
            return (*this)(KeyView{k.text, k.pixelSize, k.outlinePx, k.align});
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.text, k.pixelSize, k.outlinePx, k.align}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            KeyView x = View(a), y = View(b);
            return x.text == y.text && x.pixelSize == y.pixelSize && x.outlinePx == y.outlinePx &&
                   x.align == y.align;
        }
    };
    struct Entry {
        TextImage image;
        std::uint64_t lastUse = 0;
    };
    struct FontCloser {
        const TtfLibrary* library;
        void operator()(_TTF_Font* f) const;
    };

    _TTF_Font* Font(int pixelSize);
    TextImage Rasterize(const KeyView& key);
    static std::size_t Weight(const TextImage& image);
    void Trim();

    Log& log_;
    std::string fontPath_;
    // The font file, read once: each size is opened from memory, without the thousand small
    // reads and seeks that opening the file costs per size. Outlives the fonts below.
    std::string fontBytes_;
    const TtfLibrary* ttf_;  // not owned; set by the first Font when null
    bool ttfStarted_ = false;
    bool fontFailed_ = false;
    std::unordered_map<int, std::unique_ptr<_TTF_Font, FontCloser>> fonts_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> cache_;
    std::uint64_t useClock_ = 0;
    std::size_t cacheBytes_ = 0;
    int rasterizeCount_ = 0;
};

}  // namespace pb
