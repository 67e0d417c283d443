#include "app/GameApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/GameSession.h"
#include "engine/Engine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/platform/ErrorDialog.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/ContentError.h"

namespace pb {

namespace {

/// The golf ball as the window's icon.
void SetWindowIcon(Engine& engine) {
    std::string path = engine.options().assetsDir + "/Resources/Textures/ball.png";
    if (auto image = LoadPng(path)) engine.render().SetWindowIcon(*image);
}

}  // namespace

int RunGame(const CommandLine& cl) {
    try {
        GameSession session(cl.engine, cl.autoplay);
        Engine& engine = session.engine();
        if (!cl.engine.headless) SetWindowIcon(engine);
        // Frames are numbered as the trace and the input script number them: the first is 1.
        long long frame = 0;  // frames run so far
        while (cl.frames < 0 || frame < cl.frames) {
            // Command-line paths are relative to the working folder, not the data folder.
            for (const ScreenshotRequest& shot : cl.screenshots)
                if (shot.frame == frame + 1)
                    engine.screenCapture().CaptureScreenshot(
                        std::filesystem::absolute(shot.path).string());
            if (!session.RunFrame()) break;
            ++frame;
        }
        for (const ScreenshotRequest& shot : cl.screenshots)
            if (shot.frame > frame)
                engine.log().Error("screenshot " + shot.path + " not taken: the run ended after " +
                                   std::to_string(frame) + " frames");
        return 0;
    } catch (const InputRecordError& e) {
        std::fprintf(stderr, "parbounce: %s\n", e.what());
        return 2;
    } catch (const InputScriptError& e) {
        // A malformed --input file is a bad command line: the same status as a bad flag.
        std::fprintf(stderr, "parbounce: %s\n", e.what());
        return 2;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "[error] %s\n", e.what());
        if (!cl.engine.headless) ShowErrorDialog("Parbounce cannot start", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] parbounce: %s\n", e.what());
        if (!cl.engine.headless) ShowErrorDialog("Parbounce cannot start", e.what());
        return 1;
    }
}

}  // namespace pb
