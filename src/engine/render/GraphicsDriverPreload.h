#pragma once
// The system's OpenGL driver loaded ahead on a loading worker. Mesa's driver and the LLVM its
// software rasteriser compiles shaders with take the dynamic linker tens of milliseconds, which
// the main thread would otherwise spend inside SDL_CreateRenderer; loaded while the main
// thread starts the engine's services, the renderer finds them loaded. Every Mesa driver of a
// release is one file under many names, so the software one stands for all of them. Nothing
// happens where no Mesa driver is installed (another vendor's driver, the browser, Android).

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WorkerPool.h"

namespace pb {

class GraphicsDriverPreload {
  public:
    /// The driver's file name in a drivers folder.
    static constexpr const char* kDriverFile = "swrast_dri.so";

    /// The files tried, in order: kDriverFile in each folder of `driversPath` (colon-separated,
    /// as Mesa reads LIBGL_DRIVERS_PATH), then in the "dri" folder beside each of
    /// `libraryFolders` (where Mesa's GLX or EGL library lies). Empty entries are skipped.
    static std::vector<std::string> Candidates(std::string_view driversPath,
                                               const std::vector<std::string>& libraryFolders);
    /// Loads the first candidate that loads (bound at once and kept loaded for the process, as
    /// Mesa's own loader keeps it), the folder found from the first of the libraries named in
    /// `locators` that loads (kept loaded too). Returns the file loaded; empty when none did.
    static std::string Load(std::string_view driversPath,
                            std::initializer_list<const char*> locators);
    /// Whether a window's renderer may load the driver: on desktop Linux, a video driver with
    /// OpenGL (not none, dummy or offscreen) and SDL's renderer not set to software.
    static bool Wanted(const char* videoDriver, const char* renderDriver);
    /// Wanted for SDL's video driver (call once it is up) and its render driver hint.
    static bool Wanted();
    /// Load with this machine's settings (LIBGL_DRIVERS_PATH, read now; Mesa's GLX, else EGL,
    /// library) on one of `workers`, before the jobs queued.
    static std::shared_ptr<Pending<std::string>> Start(WorkerPool& workers);
};

}  // namespace pb
