/*
 * Fills a table of SDL2_ttf function pointers, from a shared library opened at run time or, under
 * Emscripten, from the linked symbols. One process-wide table is built on the first Get, which
 * Preload can trigger early on a worker.
 */
#include "engine/render/TtfLibrary.h"

#include "engine/platform/WorkerPool.h"

namespace pb {

TtfLibrary::TtfLibrary(std::initializer_list<const char*> names, bool keepLoaded) {
#ifdef __EMSCRIPTEN__
    (void)names;
    (void)keepLoaded;
#define PB_BIND(field, symbol) field = &::symbol
#else
    so_.emplace("SDL2_ttf", names);
#define PB_BIND(field, symbol) so_->Bind(field, #symbol)
#endif
    PB_BIND(Init, TTF_Init);
    PB_BIND(Quit, TTF_Quit);
    PB_BIND(OpenFont, TTF_OpenFont);
    PB_BIND(OpenFontRW, TTF_OpenFontRW);
    PB_BIND(CloseFont, TTF_CloseFont);
    PB_BIND(FontLineSkip, TTF_FontLineSkip);
    PB_BIND(SizeUTF8, TTF_SizeUTF8);
    PB_BIND(SetFontOutline, TTF_SetFontOutline);
    PB_BIND(SetFontWrappedAlign, TTF_SetFontWrappedAlign);
    PB_BIND(RenderUTF8_Blended_Wrapped, TTF_RenderUTF8_Blended_Wrapped);
#undef PB_BIND
#ifndef __EMSCRIPTEN__
    // Read after the last bind, so that ok() answers for the functions as well as for the library
    // itself.
    error_ = so_->error();
    if (keepLoaded && ok()) so_->KeepLoaded();
#endif
}

TtfLibrary::~TtfLibrary() = default;

const TtfLibrary& TtfLibrary::Get() {
    // Kept loaded: fonts closed by objects that outlive this static must still find it.
    static const TtfLibrary library({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, true);
    return library;
}

void TtfLibrary::Preload(WorkerPool& workers) {
    // Calling Get is what matters here: it constructs the static, and a Get on another thread
    // meanwhile blocks until that is done.
    workers.Run([] { return Get().ok(); });
}

}  // namespace pb
