#pragma once
// SDL2_image opened at run time rather than linked into the game: it and the codecs it needs
// (PNG, JPEG, TIFF, WebP, ...) take the dynamic linker several milliseconds, which a worker
// spends while the main thread opens the window (Preload). The browser build links it and binds
// it directly.

#include <SDL_image.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/platform/SharedLibrary.h"

namespace pb {

class WorkerPool;

class ImageLibrary {
  public:
    /// Loads the library from the first of `names` that loads and binds every function the
    /// PNG files are read and written with (tests give names of their own); `keepLoaded`:
    /// never unloaded.
    explicit ImageLibrary(std::initializer_list<const char*> names, bool keepLoaded = false);
    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    /// The process's library, from its installed names; loaded on first use from any thread
    /// (a caller arriving while another thread loads it waits for that load) and kept loaded.
    static const ImageLibrary& Get();
    /// Starts Get on a worker, so that the first user finds it loaded.
    static void Preload(WorkerPool& workers);

    /// True when the library and every function below are there.
    bool ok() const { return error_.empty(); }
    /// One line naming the library and what is missing; empty when ok.
    const std::string& error() const { return error_; }

    decltype(&::IMG_Load) Load = nullptr;
    decltype(&::IMG_Load_RW) Load_RW = nullptr;
    decltype(&::IMG_SavePNG) SavePNG = nullptr;
    decltype(&::IMG_SavePNG_RW) SavePNG_RW = nullptr;

  private:
    // Held in place: loading allocates nothing on the heap (a worker may load it during frames).
    std::optional<SharedLibrary> so_;  // empty in the browser build
    std::string error_;
};

}  // namespace pb
