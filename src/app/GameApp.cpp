#include "app/GameApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

/// The run ends the process: the audio device is left to the system (see EngineOptions).
EngineOptions QuickExit(EngineOptions options) {
    options.quickExit = true;
    return options;
}

/// The frames of one run: the screenshots the command line asks for, then the game's frame.
class FrameLoop {
  public:
    explicit FrameLoop(const CommandLine& cl)
        : cl_(cl), session_(QuickExit(cl.engine), cl.autoplay) {
        if (!cl.engine.headless) SetWindowIcon(session_.engine());
    }

    /// Runs one frame; false once the run is over (its frame count reached, window closed).
    bool Step() {
        if (cl_.frames >= 0 && frame_ >= cl_.frames) return false;
        // Frames are numbered as the trace and the input script number them: the first is 1.
        // Command-line paths are relative to the working folder, not the data folder.
        for (const ScreenshotRequest& shot : cl_.screenshots)
            if (shot.frame == frame_ + 1)
                session_.engine().screenCapture().CaptureScreenshot(
                    std::filesystem::absolute(shot.path).string());
        if (!session_.RunFrame()) return false;
        ++frame_;
        return true;
    }

    /// Names the screenshots the run ended before.
    void Finish() {
        for (const ScreenshotRequest& shot : cl_.screenshots)
            if (shot.frame > frame_)
                session_.engine().log().Error("screenshot " + shot.path +
                                              " not taken: the run ended after " +
                                              std::to_string(frame_) + " frames");
    }

  private:
    CommandLine cl_;
    GameSession session_;
    long long frame_ = 0;  ///< frames run so far
};

/// Runs `body`; returns its status, or the exit status of the error it threw.
template <class Body>
int Guarded(const CommandLine& cl, Body&& body) {
    try {
        return body();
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

#ifdef __EMSCRIPTEN__
/// What the browser's frame callback holds: the loop and the command line it reports for.
struct WebRun {
    const CommandLine cl;
    std::unique_ptr<FrameLoop> loop;
};

/// The browser calls this once per displayed frame; the page hears the exit status.
void WebFrame(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    int status = Guarded(run->cl, [&] {
        if (run->loop->Step()) return -1;
        run->loop->Finish();
        return 0;
    });
    if (status < 0) return;
    emscripten_cancel_main_loop();
    // Taken back from the callback's argument: the session closes its store before the exit.
    std::unique_ptr<WebRun> owned(run);
    owned.reset();
    emscripten_force_exit(status);
}
#endif

}  // namespace

int RunGame(const CommandLine& cl) {
#ifdef __EMSCRIPTEN__
    // A browser cannot be blocked by a loop: it calls each frame itself, after main returns.
    auto run = std::make_unique<WebRun>(WebRun{cl, nullptr});
    int status = Guarded(cl, [&] {
        run->loop = std::make_unique<FrameLoop>(cl);
        return 0;
    });
    if (status != 0) return status;
    // Never returns: the browser's frames start, and main's caller waits for the exit.
    emscripten_set_main_loop_arg(WebFrame, run.release(), 0, 1);
    return 0;
#else
    return Guarded(cl, [&] {
        FrameLoop loop(cl);
        while (loop.Step()) {
        }
        loop.Finish();
        return 0;
    });
#endif
}

}  // namespace pb
