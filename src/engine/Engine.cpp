#include "engine/Engine.h"

#include <SDL.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsMaterialCache.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/AndroidGamesService.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateLocale.h"
#include "engine/platform/DesktopAnalytics.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/BrowserNetworkMonitor.h"
#else
#include "engine/platform/DesktopNetworkMonitor.h"
#endif
#include "engine/platform/GamesScreenComponents.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/LocalGamesService.h"
#include "engine/platform/Random.h"
#include "engine/platform/SystemWallClock.h"
#include "engine/platform/Trace.h"
#include "engine/platform/WorkerPool.h"
#include "engine/render/GraphicsDriverPreload.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TtfLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/TweenManager.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace pb {

namespace {
#ifdef __EMSCRIPTEN__
// Without threads SDL's dummy audio driver cannot run: headless engines in a browser (the
// autoplayer's lab) go without sound.
constexpr bool kHeadlessAudio = false;
using PlatformNetworkMonitor = BrowserNetworkMonitor;
#else
constexpr bool kHeadlessAudio = true;
using PlatformNetworkMonitor = DesktopNetworkMonitor;
#endif

/// What the engine starts of SDL itself; the sound device's thread starts the audio.
constexpr Uint32 kSdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    if (options_.assetsDir.empty()) options_.assetsDir = PARBOUNCE_DEFAULT_ASSETS;
    // First, so that work (the content files, then the first frame's) can start on the workers
    // while SDL starts its devices.
    workers_ = std::make_unique<WorkerPool>(WorkerPool::DefaultThreads());
    resources_ = std::make_unique<Resources>(log_, options_.assetsDir);
    if (!options_.prefetch.empty()) resources_->Prefetch(*workers_, options_.prefetch);
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_InitSubSystem(kSdlSubsystems) != 0)
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    // In a window the sound device's thread starts first, held until the first frame is up,
    // then the graphics driver loads on a worker while the services below (and, with
    // openWindowLater, the caller's scene) start: the dynamic linker loads one library at a
    // time and holds the start of a thread meanwhile. Not before SDL: its start loads
    // libraries too, and would wait for the driver.
    if (!options_.headless)
        audio_ = std::make_unique<AudioSystem>(log_, *resources_, /*openDevice=*/true,
                                               /*beforeOpen=*/nullptr, /*held=*/true);
    if (!options_.headless && GraphicsDriverPreload::Wanted())
        driverPreload_ = GraphicsDriverPreload::Start(*workers_);
    // The destructor does not run for a constructor that throws; shut the devices down here.
    struct ShutDownOnThrow {
        Engine& e;
        bool armed = true;
        ~ShutDownOnThrow() {
            if (armed) e.ReleaseDevices();
        }
    } shutDownOnThrow{*this};
    if (!options_.logFile.empty() && !log_.OpenFile(options_.logFile))
        throw std::runtime_error("cannot create the log file " + options_.logFile);

    app_ = std::make_unique<Application>(log_, options_.dataDir, !options_.headless);
    androidBridge_ = std::make_unique<AndroidBridge>();
    http_ = MakeHttpClient(log_);
    if (Application::platform() == "Android")
        games_ = std::make_unique<AndroidGamesService>(log_, *androidBridge_);
    else
        games_ = std::make_unique<LocalGamesService>(
            log_, app_->persistentDataPath() + "/games.sqlite3", LocalGamesService::LoginName());
    clock_ = options_.clock ? options_.clock : std::make_shared<SystemWallClock>();
    dateLocale_ = std::make_unique<DateLocale>(DateLocale::FromEnvironment());
    network_ = options_.network ? options_.network : std::make_shared<PlatformNetworkMonitor>();
    if (options_.analytics) {
        analytics_ = options_.analytics;
    } else {
        DesktopAnalytics::Options analytics;
        analytics.storePath = app_->persistentDataPath() + "/analytics.sqlite3";
        analytics.maxEvents = options_.analyticsMaxEvents;
        analytics.upload.collectorUrl = options_.analyticsCollector;
        analytics.appVersion = std::string(Application::version());
        analytics_ = std::make_shared<DesktopAnalytics>(log_, std::move(analytics), clock_,
                                                        network_, http_.get());
    }
    random_ = std::make_unique<Random>(options_.seed ? *options_.seed : ClockSeed());
    trace_ = std::make_unique<Trace>(time_);
    if (!options_.traceFile.empty() && !trace_->Open(options_.traceFile))
        throw std::runtime_error("cannot create the trace file " + options_.traceFile);
    // Headless the sound device opens on a thread of its own from here, once the threads of the
    // start are made (its libraries' loading would hold their starts), and the font and picture
    // libraries load on workers meanwhile.
    if (options_.headless) {
        audio_ = std::make_unique<AudioSystem>(log_, *resources_, kHeadlessAudio);
        PreloadDrawingLibraries();
    }
    store_ = std::make_unique<Store>(log_, app_->persistentDataPath() + "/prefs.sqlite3");
    store_->SetUnsavedListener([this](const std::string& line) { notices_.Show(line); });
    input_ = std::make_unique<Input>();
    lifecycle_ = std::make_unique<AppLifecycle>();
    // Key names are looked up in SDL's keymap, which exists once video is up.
    if (!options_.inputFile.empty())
        inputScript_ = std::make_unique<InputScript>(InputScript::Load(options_.inputFile));
    if (!options_.recordFile.empty()) {
        std::ostringstream replay;
        replay << "--seed " << random_->seed() << " --size " << options_.width << 'x'
               << options_.height << " --dt " << options_.fixedFrameSeconds;
        recorder_ = std::make_unique<InputRecorder>(options_.recordFile, replay.str(), log_);
    }
    render_ =
        std::make_unique<RenderDevice>(log_, options_.headless, options_.width, options_.height,
                                       "Parbounce", options_.openWindowLater);
    if (!options_.headless && store_->GetInt(kFullscreenKey) == 1) render_->SetFullscreen(true);
    if (render_->open()) ScreenOpened();
    renderAssets_ = std::make_unique<RenderAssets>(log_, *resources_, *workers_);
    render_->SetWorkers(workers_.get());
    textRenderer_ = std::make_unique<TextRenderer>(log_, PARBOUNCE_FONT_PATH);
    screenCapture_ = std::make_unique<ScreenCapture>(log_, *render_, app_->persistentDataPath());
    screenWidth_ = render_->width();
    screenHeight_ = render_->height();

    RegisterRenderComponents(registry_);
    physicsMaterials_ = std::make_unique<PhysicsMaterialCache>(log_, *resources_);
    RegisterPhysicsComponents(registry_);
    RegisterAudioComponents(registry_);
    RegisterUiComponents(registry_);
    RegisterAnimComponents(registry_);
    RegisterGamesScreenComponents(registry_);
    shutDownOnThrow.armed = false;
}

Engine::~Engine() { ReleaseDevices(); }

void Engine::OpenScreen() {
    if (render_->open()) return;
    render_->Open();
    ScreenOpened();
}

void Engine::ScreenOpened() {
    if (options_.headless) return;
    if (driverPreload_ && driverPreload_->done())
        if (std::string file = driverPreload_->Take(); !file.empty())
            log_.Debug("graphics driver loaded ahead: " + file);
    driverPreload_.reset();
    // In a window the font and picture libraries load on workers once the window is up: the
    // graphics driver's libraries, which share much of what they need, load first; loading both
    // at once made the window come up later.
    PreloadDrawingLibraries();
}

void Engine::PreloadDrawingLibraries() {
    TtfLibrary::Preload(*workers_);
    ImageLibrary::Preload(*workers_);
}

void Engine::SetGamesService(std::unique_ptr<GamesService> games) {
    if (games) games_ = std::move(games);
}

void Engine::ReleaseDevices() {
    // Before the HTTP client: its upload in flight is cancelled; its worker writes what is
    // queued before it stops.
    analytics_.reset();
    http_.reset();
    screenCapture_.reset();
    textRenderer_.reset();
    renderAssets_.reset();
    render_.reset();
    if (audio_ && options_.quickExit) audio_->LeaveOpen();
    audio_.reset();
    store_.reset();
    // SDL counts its users: this engine ends what it started, and SDL itself ends once nothing
    // in the process uses it (another engine may, in tests; a quick exit leaves the sound on).
    SDL_QuitSubSystem(kSdlSubsystems);
    if (SDL_WasInit(0) == 0) SDL_Quit();
    // The headless drivers chosen above must not outlive this engine: a windowed engine made
    // later in the same process (after the autoplayer's lab) needs the real ones.
    if (options_.headless) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
}

bool Engine::appPaused() const { return lifecycle_->paused(); }

void Engine::SetAppPaused(bool paused) {
    time_.SetPaused(paused);
    audio_->SetAppPaused(paused);
    // The first frame after a pause is a normal frame, not the length of the pause.
    lastCounter_ = 0;
    damaged_ = true;
    log_.Debug(paused ? "app paused" : "app resumed");
    appPauseChanged_.Raise(paused);
}

namespace {

/// F11, or Alt+Enter, as desktop games use them.
bool IsFullscreenToggle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    SDL_Keycode key = e.key.keysym.sym;
    bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    return key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
}

/// Events after which what the screen shows may no longer be what was last presented.
bool LosesPixels(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Engine::ToggleFullscreen() {
    if (options_.headless) return;
    bool on = !render_->fullscreen();
    if (!render_->SetFullscreen(on)) return;
    damaged_ = true;
    store_->SetInt(kFullscreenKey, on ? 1 : 0);
}

void Engine::PollEvents() {
    input_->SetScreen(render_->windowWidth(), render_->windowHeight(), render_->width(),
                      render_->height());
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            quitRequested_ = true;
        if (lifecycle_->HandleEvent(e)) SetAppPaused(lifecycle_->paused());
        // A window's drawable follows it by itself; the offscreen screen is made anew.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            render_->ResizeOffscreen(e.window.data1, e.window.data2))
            input_->SetScreen(render_->windowWidth(), render_->windowHeight(), render_->width(),
                              render_->height());
        if (LosesPixels(e)) damaged_ = true;
        if (IsFullscreenToggle(e)) ToggleFullscreen();
        input_->HandleEvent(e);
    }
    NoteScreenSize();
}

void Engine::NoteScreenSize() {
    int w = render_->width(), h = render_->height();
    if (w <= 0 || h <= 0 || (w == screenWidth_ && h == screenHeight_)) return;
    screenWidth_ = w;
    screenHeight_ = h;
    screenResized_.Raise(w, h);
}

bool Engine::RunFrame(Scene& scene, FrameHooks* hooks) {
    // 1. Events and the input snapshot. A paused window waits for events instead of spinning
    // (a browser calls the frame only when it has one to draw, and must never be blocked).
#ifndef __EMSCRIPTEN__
    if (lifecycle_->paused() && !options_.headless) SDL_WaitEventTimeout(nullptr, 100);
    WaitForFrameTick();
#endif
    OpenScreen();
    PollEvents();
    analytics_->Pump();
    games_->Pump();
    if (quitRequested_) return false;
    if (lifecycle_->paused()) return true;

    // 2. Time.
    // A recorded run steps by the fixed frame time too, so its replay matches frame for frame.
    float frameSeconds = options_.fixedFrameSeconds;
    if (!options_.headless && !recorder_ && !options_.fixedFrameTime) {
        static_assert(sizeof(Uint64) == 8);
        Uint64 now = SDL_GetPerformanceCounter();
        frameSeconds = lastCounter_ == 0 ? 1.0f / 60.0f
                                         : static_cast<float>(now - lastCounter_) /
                                               static_cast<float>(SDL_GetPerformanceFrequency());
        lastCounter_ = now;
    }
    time_.BeginFrame(frameSeconds);
    notices_.Advance(time_.unscaledDeltaTime());
    // Writes that a fault held back are tried again now and then, never every frame.
    store_->Service();
    audio_->Advance(time_.unscaledDeltaTime());
    // Fed once the frame's clock has advanced, so what a scripted tap raises is stamped with
    // this frame's number and time.
    if (inputScript_) inputScript_->Feed(time_.frameCount(), *input_, log_);
    if (recorder_) recorder_->Record(time_.frameCount(), *input_);
    // The UI takes its presses and clicks its buttons before the game looks at the pointer.
    UiSystem* ui = scene.FindService<UiSystem>();
    if (ui) {
        ui->SetScreenSize(
            {static_cast<float>(render_->width()), static_cast<float>(render_->height())});
        ui->Update(*input_, time_.unscaledDeltaTime());
    }

    // 3. Physics.
    if (auto* physics = scene.FindService<PhysicsWorld>()) physics->Simulate(time_.deltaTime());

    // 4. Tick hooks, then per-frame components.
    if (hooks) hooks->Tick();
    scene.UpdateComponents();

    // 5. Web answers (so a routine waiting on one resumes this frame), routines, then tweens.
    http_->Update();
    if (auto* routines = scene.FindService<RoutineScheduler>()) routines->ResumeWaiting();
    if (auto* tweens = scene.FindService<TweenManager>()) tweens->Advance();

    // 6. Render. A frame whose draw list is the last drawn one's is not drawn again: once two
    // drawn frames in a row were equal, the next is listed first and drawn only if it differs.
    renderAssets_->ReportDecodeFailures();
    bool draw = !options_.noRender && !time_.paused();
    // Before the first drawing waits for pictures still decoding: the driver compiles meanwhile.
    if (draw) render_->WarmUp();
    bool skip = false;
    if (draw && resting_ && !damaged_) {
        render_->SetProbing(true);
        DrawScene(scene);
        render_->SetProbing(false);
        skip = render_->drawList().MatchesKept();
    }
    if (draw && !skip) {
        DrawScene(scene);
        DrawList& list = render_->drawList();
        resting_ = !damaged_ && list.MatchesKept();
        list.Keep();
        damaged_ = false;
    }

    // 7. End of frame, capture, present.
    if (auto* routines = scene.FindService<RoutineScheduler>()) routines->ResumeEndOfFrame();
    if (draw) {
        // A screen that does not keep its pixels is drawn for a capture after all.
        if (skip && screenCapture_->hasPending() && !render_->keepsPixels()) {
            DrawScene(scene);
            skip = false;
        }
        // After the end-of-frame routines, so a capture they ask for is of this frame.
        screenCapture_->ServePending();
        if (skip) {
            ++skippedFrames_;
        } else {
            render_->Present();
            ++drawnFrames_;
        }
    } else if (options_.noRender && screenCapture_->hasPending()) {
        screenCapture_->DropPending("rendering is off");
    }
    presentedLast_ = draw && !skip;
    // Headless, the sound device is taken over at the end of the first frame however fast the
    // machine opened it, so the frames after it are the same from run to run.
    if (options_.headless && time_.frameCount() == 1) audio_->WaitForDevice();
    // In a window the sound device's thread loads its libraries once the first frame is up.
    audio_->LetOpen();
    scene.FlushDestroyed();
    input_->EndFrame();
    return !quitRequested_;
}

void Engine::WaitForFrameTick() {
    const bool wait = options_.headless ? options_.paced : !presentedLast_;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    if (wait && frameBegan_ != 0 && !lifecycle_->paused()) {
        double period = options_.fixedFrameSeconds;
        SDL_DisplayMode mode;
        if (!options_.headless && render_->window() &&
            SDL_GetWindowDisplayMode(render_->window(), &mode) == 0 && mode.refresh_rate > 0)
            period = 1.0 / mode.refresh_rate;
        const Uint64 due = frameBegan_ + static_cast<Uint64>(period * static_cast<double>(freq));
        // In a window an event ends the wait. Headless there is no input to wait for (and
        // the dummy driver would poll for it every millisecond).
        while (now < due) {
            int ms = static_cast<int>((due - now) * 1000 / freq);
            if (ms < 1) break;
            if (options_.headless)
                SDL_Delay(static_cast<Uint32>(ms));
            else if (SDL_WaitEventTimeout(nullptr, ms) == 1)
                break;
            now = SDL_GetPerformanceCounter();
        }
        now = SDL_GetPerformanceCounter();
    }
    frameBegan_ = now;
}

void Engine::DrawScene(Scene& scene) {
    render_->drawList().Begin();
    scene.Service<RenderWorld>().Render(*render_);
    // Looked up again: the scene's first canvas may have appeared since step 1.
    if (auto* ui = scene.FindService<UiSystem>()) ui->Render(*render_, *textRenderer_);
    notices_.Render(*render_, *textRenderer_);
    render_->drawList().End();
}

}  // namespace pb
