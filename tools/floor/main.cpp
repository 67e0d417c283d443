// parbounce-floor: the least a program of this kind can do, for the benchmark to compare the
// game with: SDL started as the game starts it (dummy drivers and a software renderer on an
// offscreen surface headless, a window with vsync otherwise), one clear and present, then
// optionally a clear-and-present loop for a while. Prints "first frame presented" on stderr
// right after the first present.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    bool headless = false;
    double loopSeconds = 0;
    int width = 1280, height = 720;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--loop") == 0 && i + 1 < argc) {
            loopSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else {
            std::fprintf(stderr,
                         "usage: parbounce-floor [--headless] [--loop SECONDS] [--size WxH]\n");
            return 2;
        }
    }
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "parbounce-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        window = SDL_CreateWindow("parbounce-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = window ? SDL_CreateRenderer(window, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                          : nullptr;
    }
    if (!renderer) {
        std::fprintf(stderr, "parbounce-floor: %s\n", SDL_GetError());
        return 1;
    }
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 40, 60, 90, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    };
    frame();
    std::fputs("first frame presented\n", stderr);
    std::fflush(stderr);
    // Headless there is no vsync: the loop waits for the next 60 Hz tick itself.
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    Uint64 tick = freq / 60, next = start + tick;
    while (loopSeconds > 0 &&
           static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq) <
               loopSeconds) {
        frame();
        if (headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < next) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
            next += tick;
        }
    }
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
