#include "app/GameApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/Scene.h"
#include "game/core/CompositionRoot.h"
#include "game/core/GameComponents.h"

namespace pb {

int RunGame(const CommandLine& cl) {
    try {
        Engine engine(cl.engine);
        RegisterGameComponents(engine.registry());
        Scene scene(engine);
        int status = 0;
        {
            CompositionRoot root(engine, scene);
            root.Initialize();
            long long frame = 0;
            while (cl.frames < 0 || frame < cl.frames) {
                // Command-line paths are relative to the working folder, not the data folder.
                for (const ScreenshotRequest& shot : cl.screenshots)
                    if (shot.frame == frame)
                        engine.screenCapture().CaptureScreenshot(std::filesystem::absolute(shot.path).string());
                if (!engine.RunFrame(scene, &root)) break;
                ++frame;
            }
            for (const ScreenshotRequest& shot : cl.screenshots)
                if (shot.frame >= frame)
                    engine.log().Error("screenshot " + shot.path + " not taken: the run ended after " +
                                       std::to_string(frame) + " frames");
        }
        return status;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] parbounce: %s\n", e.what());
        return 1;
    }
}

}  // namespace pb
