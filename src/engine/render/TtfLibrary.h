#pragma once
// SDL2_ttf opened at run time rather than linked into the game: it and what it needs (FreeType,
// HarfBuzz, GLib, ...) take the dynamic linker several milliseconds, which a worker spends while
// the main thread opens the window (Preload). The browser build links it and binds it directly.

#include <SDL_ttf.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/platform/SharedLibrary.h"

namespace pb {

class WorkerPool;

class TtfLibrary {
  public:
    /// Loads the library from the first of `names` that loads and binds every function the
    /// text renderer calls (tests give names of their own); `keepLoaded`: never unloaded.
    explicit TtfLibrary(std::initializer_list<const char*> names, bool keepLoaded = false);
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;

    /// The process's library, from its installed names; loaded on first use from any thread
    /// (a caller arriving while another thread loads it waits for that load) and kept loaded.
    static const TtfLibrary& Get();
    /// Starts Get on a worker, so that the first user finds it loaded.
    static void Preload(WorkerPool& workers);

    /// True when the library and every function below are there.
    bool ok() const { return error_.empty(); }
    /// One line naming the library and what is missing; empty when ok.
    const std::string& error() const { return error_; }

    decltype(&::TTF_Init) Init = nullptr;
    decltype(&::TTF_Quit) Quit = nullptr;
    decltype(&::TTF_OpenFont) OpenFont = nullptr;
    decltype(&::TTF_OpenFontRW) OpenFontRW = nullptr;
    decltype(&::TTF_CloseFont) CloseFont = nullptr;
    decltype(&::TTF_FontLineSkip) FontLineSkip = nullptr;
    decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&::TTF_SetFontOutline) SetFontOutline = nullptr;
    decltype(&::TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
    decltype(&::TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;

  private:
    // Held in place: loading allocates nothing on the heap (a worker may load it during frames).
    std::optional<SharedLibrary> so_;  // empty in the browser build
    std::string error_;
};

}  // namespace pb
