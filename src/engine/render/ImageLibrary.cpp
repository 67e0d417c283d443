/*
 * Fills the function pointers from linked symbols in the browser build, and otherwise from a
 * library opened at run time; one PB_BIND list serves both.
 */
#include "engine/render/ImageLibrary.h"

#include "engine/platform/WorkerPool.h"

namespace pb {

ImageLibrary::ImageLibrary(std::initializer_list<const char*> names, bool keepLoaded) {
#ifdef __EMSCRIPTEN__
    (void)names;
    (void)keepLoaded;
#define PB_BIND(field, symbol) field = &::symbol
#else
    so_.emplace("SDL2_image", names);
#define PB_BIND(field, symbol) so_->Bind(field, #symbol)
#endif
    PB_BIND(Load, IMG_Load);
    PB_BIND(Load_RW, IMG_Load_RW);
    PB_BIND(SavePNG, IMG_SavePNG);
    PB_BIND(SavePNG_RW, IMG_SavePNG_RW);
#undef PB_BIND
#ifndef __EMSCRIPTEN__
    // Read after the last Bind, so that a function missing from the library counts as well. ok()
    // tests this string, so it must be set before the next line.
    error_ = so_->error();
    if (keepLoaded && ok()) so_->KeepLoaded();
#endif
}

ImageLibrary::~ImageLibrary() = default;

const ImageLibrary& ImageLibrary::Get() {
    // Kept loaded: its decoders' state may be in use until the process ends.
    static const ImageLibrary library({"libSDL2_image-2.0.so.0", "libSDL2_image.so"}, true);
    return library;
}

void ImageLibrary::Preload(WorkerPool& workers) {
    workers.Run([] { return Get().ok(); });
}

}  // namespace pb
