#include "app/GameApp.h"

#include <cstdio>
#include <exception>

#include "engine/Engine.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"

namespace pb {

int RunGame(const CommandLine& cl) {
    try {
        Engine engine(cl.engine);
        Scene scene(engine);
        long long frame = 0;
        while (cl.frames < 0 || frame < cl.frames) {
            if (!engine.RunFrame(scene, nullptr)) break;
            ++frame;
        }
        return 0;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] parbounce: %s\n", e.what());
        return 1;
    }
}

}  // namespace pb
