#include "engine/render/GraphicsDriverPreload.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <link.h>
#define PB_PRELOAD_DRIVER 1
#endif

namespace pb {

namespace {
std::string Joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

#ifdef PB_PRELOAD_DRIVER
/// The folder of the library `name`, loaded as the GL dispatcher loads it and kept (it is the
/// one the renderer loads when its driver is in use); empty when it cannot be loaded.
std::string FolderOf(const char* name) {
    void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) return {};
    std::string folder;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        std::string path(map->l_name);
        if (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0)
            folder = path.substr(0, slash);
    }
    return folder;
}
#endif
}  // namespace

std::vector<std::string> GraphicsDriverPreload::Candidates(
    std::string_view driversPath, const std::vector<std::string>& libraryFolders) {
    std::vector<std::string> files;
    while (!driversPath.empty()) {
        std::size_t colon = driversPath.find(':');
        std::string_view folder = driversPath.substr(0, colon);
        if (!folder.empty()) files.push_back(Joined(folder, kDriverFile));
        if (colon == std::string_view::npos) break;
        driversPath.remove_prefix(colon + 1);
    }
    for (const std::string& folder : libraryFolders) {
        if (folder.empty()) continue;
        std::string file = Joined(Joined(folder, "dri"), kDriverFile);
        bool seen = false;
        for (const std::string& f : files) seen = seen || f == file;
        if (!seen) files.push_back(std::move(file));
    }
    return files;
}

std::string GraphicsDriverPreload::Load(std::string_view driversPath,
                                        std::initializer_list<const char*> locators) {
#ifdef PB_PRELOAD_DRIVER
    std::vector<std::string> folders;
    for (const char* name : locators) {
        if (name && *name) folders.push_back(FolderOf(name));
        if (!folders.empty() && !folders.back().empty()) break;  // the first one there
    }
    for (const std::string& file : Candidates(driversPath, folders)) {
        // Never closed: the renderer's loader opens the same file and keeps it.
        if (dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return file;
    }
#else
    (void)driversPath;
    (void)locators;
#endif
    return {};
}

bool GraphicsDriverPreload::Wanted(const char* videoDriver, const char* renderDriver) {
#ifdef PB_PRELOAD_DRIVER
    auto is = [](const char* a, const char* b) { return a && std::strcmp(a, b) == 0; };
    return videoDriver && *videoDriver && !is(videoDriver, "dummy") &&
           !is(videoDriver, "offscreen") && !is(renderDriver, "software");
#else
    (void)videoDriver;
    (void)renderDriver;
    return false;
#endif
}

bool GraphicsDriverPreload::Wanted() {
    return Wanted(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_RENDER_DRIVER));
}

std::shared_ptr<Pending<std::string>> GraphicsDriverPreload::Start(WorkerPool& workers) {
    // Read here: the environment is not read on other threads while the main thread runs.
    const char* path = std::getenv("LIBGL_DRIVERS_PATH");
    return workers.Run(
        [path = std::string(path ? path : "")] {
            return Load(path, {"libGLX_mesa.so.0", "libEGL_mesa.so.0"});
        },
        true);
}

}  // namespace pb
