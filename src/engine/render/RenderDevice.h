#pragma once
// The window (or, headless, an offscreen surface) and its SDL renderer.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace pb {

class CopyStoragePool;
class Log;
class WorkerPool;

class RenderDevice {
  public:
    /// Largest offscreen side: SDL's software rasteriser fails on wider targets.
    static constexpr int kMaxOffscreenSide = 6144;
    /// The smallest window the HUD and the menus still fit.
    static constexpr int kMinWindowWidth = 320;
    static constexpr int kMinWindowHeight = 240;

    /// Headless: no window, a software renderer drawing into an offscreen surface of the
    /// given size (each side 1..kMaxOffscreenSide), ready at once. Otherwise a resizable,
    /// high-DPI window with vsync, no smaller than kMinWindowWidth x kMinWindowHeight, made by
    /// Open (at once unless `openLater`). Throws on failure.
    RenderDevice(Log& log, bool headless, int width, int height, const std::string& title,
                 bool openLater = false);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Makes the window and its renderer if they are not made yet; throws on failure.
    /// Until then there is nothing to draw on, and the sizes below are the ones the window
    /// opens at (asked for, or the desktop's: see SetFullscreen).
    void Open();
    /// Whether there is a renderer to draw with.
    bool open() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    /// Whether SDL's software renderer draws (headless, or a machine without a usable GPU).
    bool software() const { return software_; }
    SDL_Window* window() const { return window_; }
    /// The SDL pixel format a picture's texture is made in. Software renderer: the screen's
    /// format for opaque pictures, ARGB8888 (that of scratchTarget) for others, as its
    /// triangle filler copies without a temporary surface only between equal formats. RGBA32
    /// on other renderers.
    std::uint32_t textureFormat(bool opaque) const;
    /// Software renderer: a render target of the drawable's size in ARGB8888, made on first
    /// use and again after a resize. Null on failure. Owned by the renderer.
    SDL_Texture* scratchTarget();
    /// GPU renderers: a white 1x1 texture that flat (untextured) triangles are drawn with, so
    /// that every draw runs the renderer's one textured shader program: a graphics driver
    /// compiles what each program draws with on its first draw, tens of milliseconds of the
    /// first frame on a software GPU. Made on first use; null on the software renderer (whose
    /// flat fills are the faster ones) or when it cannot be made. Owned by the renderer.
    SDL_Texture* flatTexture();
    /// GPU renderers, once: an invisible draw with flatTexture sent to the driver at once, so
    /// that it compiles what the frames draw with now (the engine calls it before the first
    /// frame's drawing waits for its pictures' decodes) rather than in the first present.
    /// Nothing on the software renderer and after the first call.
    void WarmUp();
    /// Software renderer: the storage that resampled copies share, topped up to what the game
    /// draws once the second frame is presented (and again for a new renderer). Null on other
    /// renderers.
    CopyStoragePool* copyStorage();
    SDL_Renderer* renderer() const { return renderer_; }
    /// Drawable size in real pixels.
    int width() const;
    int height() const;
    /// Window size in window coordinates (pointer events use these).
    int windowWidth() const;
    int windowHeight() const;

    /// Headless only: a new offscreen surface (and renderer) of this size, as a window resize
    /// gives a window. Textures make their renderer copy again on their next draw. A size
    /// outside 1..kMaxSide or a failing allocation is refused with an error line and the old
    /// surface kept. Returns whether the size changed.
    bool ResizeOffscreen(int width, int height);
    static constexpr int kMaxSide = 16384;
    /// Windows only (headless runs have no window and ignore it): fullscreen at the desktop's
    /// resolution, or back to the window. False, with a warning, when the system refuses.
    /// Before Open, the window will open so (and the sizes are the desktop's meanwhile).
    bool SetFullscreen(bool on);
    bool fullscreen() const;
    /// The window's icon (ignored headless).
    void SetWindowIcon(const RgbaImage& image);

    void Clear(float r, float g, float b);
    void Present();
    /// Frames presented so far: the number of the one being drawn, counted from 0.
    std::uint64_t frame() const { return frame_; }

    /// What the frame being drawn draws; every draw call writes its inputs to it.
    DrawList& drawList() { return drawList_; }
    /// While on, draw calls write the draw list and draw nothing: a frame that may not have
    /// changed is listed before it is drawn.
    bool probing() const { return probing_; }
    void SetProbing(bool on) { probing_ = on; }
    /// Workers that large resampled copies are made on too (null: none); they must outlive
    /// the drawing.
    WorkerPool* workers() const { return workers_; }
    void SetWorkers(WorkerPool* workers) { workers_ = workers; }
    /// Whether the screen keeps its pixels from one frame to the next (the software
    /// renderer's surface), so a frame left undrawn can still be read back.
    bool keepsPixels() const { return software_; }
    /// The pixels drawn so far (the whole drawable). Empty, with an error line, on failure.
    RgbaImage ReadPixels() const;
    /// Lives as long as the renderer: textures made with it watch this to know whether
    /// they still have to free their copy (the renderer frees all of them when it goes).
    std::weak_ptr<const void> lifetimeToken() const { return token_; }

  private:
    Log& log_;
    bool headless_;
    bool software_ = false;
    std::uint32_t screenFormat_ = 0;
    SDL_Texture* scratch_ = nullptr;
    SDL_Texture* flat_ = nullptr;
    bool warmedUp_ = false;
    int scratchW_ = 0, scratchH_ = 0;
    std::unique_ptr<CopyStoragePool> copyStorage_;
    bool presented_ = false;
    std::uint64_t frame_ = 0;
    bool probing_ = false;
    WorkerPool* workers_ = nullptr;
    DrawList drawList_;
    int width_, height_;
    std::string title_;
    /// Before Open: whether the window opens fullscreen, and the desktop's size then.
    bool openFullscreen_ = false;
    int desktopWidth_ = 0, desktopHeight_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::shared_ptr<const void> token_ = std::make_shared<int>(0);

    /// The size the window opens at (headless: the offscreen size).
    int openingWidth() const { return openFullscreen_ ? desktopWidth_ : width_; }
    int openingHeight() const { return openFullscreen_ ? desktopHeight_ : height_; }
    /// The software renderer over `surface_`, blending on.
    static SDL_Renderer* MakeOffscreenRenderer(SDL_Surface* surface);
};

}  // namespace pb
