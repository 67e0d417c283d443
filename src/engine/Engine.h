#pragma once
// The app-lifetime services of the platform layer, and the frame in its fixed order:
//   1. poll events (input snapshot)      2. advance time
//   3. physics (fixed steps)             4. tick hooks, then per-frame components
//   5. routines (seconds, next frame), then tweens
//   6. render world, then the UI canvas  7. end-of-frame routines, screen capture, present

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/NoticeBoard.h"

namespace pb {

class Scene;
class Application;
class Random;
class Trace;
class Resources;
class Store;
class Input;
class InputScript;
class InputRecorder;
class AppLifecycle;
class AudioSystem;
class RenderDevice;
class RenderAssets;
class WorkerPool;
class TextRenderer;
class ScreenCapture;
class PhysicsMaterialCache;
class AndroidBridge;
class HttpClient;
class GamesService;
class AnalyticsService;
class WallClock;
class DateLocale;
class NetworkMonitor;
template <typename T>
class Pending;

struct EngineOptions {
    bool headless = false;
    /// Window or offscreen size in pixels.
    int width = 1280;
    int height = 720;
    /// Scripted frame time: always used headless, and in a window when `fixedFrameTime`.
    float fixedFrameSeconds = 1.0f / 60.0f;
    bool fixedFrameTime = false;
    /// Empty: SDL's pref path.
    std::string dataDir;
    std::string assetsDir;
    std::optional<unsigned long long> seed;
    std::string inputFile;
    std::string traceFile;
    std::string logFile;
    /// Skip drawing (tools and fast headless runs).
    bool noRender = false;
    /// Headless: each frame starts `fixedFrameSeconds` of real time after the last one, as a
    /// display's refresh paces a window, instead of as soon as the last one ends.
    bool paced = false;
    /// A development run: the game's developer shortcuts act (a player's run ignores them).
    bool developer = false;
    /// Where to write the player's input as an input script; empty: nowhere.
    std::string recordFile;
    /// The process ends with this engine: its audio device is left for the system to close,
    /// since closing it waits for SDL's audio thread to play out twice its buffer. Every other
    /// device and file is closed as always.
    bool quickExit = false;

    /// Asset folders ("Scenes", "Resources/Levels") whose ".json" files the start-up will read:
    /// they are read and parsed on the workers from the first moment, while SDL starts its
    /// devices (Resources::Prefetch).
    std::vector<std::string> prefetch;
    /// In a window: the window opens at OpenScreen (or the first frame) instead of in the
    /// constructor, so that the caller builds its scene while the graphics driver loads. Until
    /// then the screen's size is the one asked for. Headless the screen is there at once.
    bool openWindowLater = false;

    /// Past this many events the analytics store drops the oldest.
    long long analyticsMaxEvents = 10000;
    /// http(s) address that analytics batches are POSTed to; empty (the default): the events
    /// stay in the local store.
    std::string analyticsCollector;
    /// Services that tests replace; empty: the device's clock, its network interfaces, and
    /// the local analytics store (<data-dir>/analytics.sqlite3).
    std::shared_ptr<WallClock> clock;
    std::shared_ptr<NetworkMonitor> network;
    std::shared_ptr<AnalyticsService> analytics;
};

/// The game's per-frame calls, made by the frame loop at step 4.
class FrameHooks {
  public:
    virtual ~FrameHooks() = default;
    virtual void Tick() = 0;
};

class Engine {
  public:
    /// Creates every service. Throws std::runtime_error when a device cannot be opened.
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineOptions& options() const { return options_; }
    /// Opens the window (see EngineOptions::openWindowLater); nothing once it is open.
    /// Throws std::runtime_error when it cannot be opened.
    void OpenScreen();
    /// See EngineOptions::paced (a tool may pace a run once it has reached what it measures).
    void SetPaced(bool on) { options_.paced = on; }

    Log& log() { return log_; }
    Time& time() { return time_; }
    ComponentRegistry& registry() { return registry_; }
    Application& app() { return *app_; }
    Random& random() { return *random_; }
    Trace& trace() { return *trace_; }
    Resources& resources() { return *resources_; }
    Store& store() { return *store_; }
    Input& input() { return *input_; }
    AudioSystem& audio() { return *audio_; }
    RenderDevice& render() { return *render_; }
    /// Textures, sprites and materials by resource name (one shared object per name).
    RenderAssets& renderAssets() { return *renderAssets_; }
    /// Threads for loading work that needs nothing of the game (decoding, parsing).
    WorkerPool& workers() { return *workers_; }
    TextRenderer& textRenderer() { return *textRenderer_; }
    ScreenCapture& screenCapture() { return *screenCapture_; }
    PhysicsMaterialCache& physicsMaterials() { return *physicsMaterials_; }
    /// Calls into the Android platform classes (recorded; no Java VM in this build).
    AndroidBridge& androidBridge() { return *androidBridge_; }
    /// Web requests; answers are delivered once a frame, before the routines resume.
    HttpClient& http() { return *http_; }
    /// Short messages to the player drawn over everything (a store that cannot save...).
    NoticeBoard& notices() { return notices_; }
    /// The games service: the local one on desktops, Play Games through the bridge on Android.
    GamesService& games() { return *games_; }
    /// Replaces the games service (tests plug a scripted one in before the scene is built).
    void SetGamesService(std::unique_ptr<GamesService> games);
    /// Wall-clock time and the calendar (any thread).
    const WallClock& clock() const { return *clock_; }
    /// How the device's locale writes short dates.
    const DateLocale& dateLocale() const { return *dateLocale_; }
    /// Whether a network can be reached (any thread).
    const NetworkMonitor& network() const { return *network_; }
    /// The analytics service (pumped once a frame).
    AnalyticsService& analytics() { return *analytics_; }

    /// Runs one frame of `scene`. Returns false when the player closed the window. While the
    /// app is paused (background, minimised, unfocused) it only follows events: no time passes
    /// and nothing runs or renders.
    bool RunFrame(Scene& scene, FrameHooks* hooks);
    /// Raised from the event step of a frame when the drawable size has changed since the last
    /// frame (a window resized or moved to another display; headless, a posted
    /// SDL_WINDOWEVENT_SIZE_CHANGED resizes the offscreen screen), with the new size in pixels.
    Event<int, int>& screenResized() { return screenResized_; }

    /// Frames drawn and presented so far, and frames not drawn because they would have drawn
    /// exactly what the screen shows (the screen is then not presented either).
    long long drawnFrames() const { return drawnFrames_; }
    long long skippedFrames() const { return skippedFrames_; }
    /// The next frame is drawn whatever it draws (the screen lost or may have lost its pixels).
    void DamageScreen() { damaged_ = true; }

    /// Whether the app is paused by the platform (see RunFrame).
    bool appPaused() const;
    /// Raised with true when the platform pauses the app and with false when it is back.
    Event<bool>& appPauseChanged() { return appPauseChanged_; }
    /// True once a quit was asked for (window close).
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    /// Stored key of the window's fullscreen choice (1 or 0), restored at start.
    static constexpr const char* kFullscreenKey = "WindowFullscreen";
    /// F11 and Alt+Enter: fullscreen on or off, remembered for the next start. Nothing headless.
    void ToggleFullscreen();

  private:
    EngineOptions options_;
    Log log_;
    Time time_;
    ComponentRegistry registry_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<InputScript> inputScript_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<AppLifecycle> lifecycle_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderDevice> render_;
    std::unique_ptr<WorkerPool> workers_;  // outlives what it works for
    /// The graphics driver loading on a worker until the window opens (null headless).
    std::shared_ptr<Pending<std::string>> driverPreload_;
    std::unique_ptr<RenderAssets> renderAssets_;
    std::unique_ptr<TextRenderer> textRenderer_;
    std::unique_ptr<ScreenCapture> screenCapture_;
    std::unique_ptr<PhysicsMaterialCache> physicsMaterials_;
    std::unique_ptr<AndroidBridge> androidBridge_;
    std::unique_ptr<HttpClient> http_;
    NoticeBoard notices_;
    std::unique_ptr<GamesService> games_;
    std::shared_ptr<WallClock> clock_;
    std::unique_ptr<DateLocale> dateLocale_;
    std::shared_ptr<NetworkMonitor> network_;
    std::shared_ptr<AnalyticsService> analytics_;

    void PollEvents();
    void SetAppPaused(bool paused);
    /// Closes the devices in order and shuts SDL down (destructor, failed constructor).
    void ReleaseDevices();
    /// Starts loading the font and picture libraries on the workers.
    void PreloadDrawingLibraries();
    /// What follows the window's opening: the driver's log line, the drawing libraries'
    /// loading.
    void ScreenOpened();

    /// Raises screenResized when the drawable is no longer screenWidth_ x screenHeight_.
    void NoteScreenSize();
    /// Step 6: the world, the UI and the notices, onto the screen or (probing) the draw list.
    void DrawScene(Scene& scene);
    /// Before a frame that no vsync waited for (the last one was not presented, or a paced
    /// headless run): waits until a refresh after the last frame began, or for an event.
    void WaitForFrameTick();

    Event<bool> appPauseChanged_;
    bool quitRequested_ = false;
    unsigned long long lastCounter_ = 0;
    Event<int, int> screenResized_;
    int screenWidth_ = 0, screenHeight_ = 0;

    /// The last two drawn frames drew the same (the next one is listed before it is drawn).
    bool resting_ = false;
    bool damaged_ = true;
    bool presentedLast_ = false;
    unsigned long long frameBegan_ = 0;
    long long drawnFrames_ = 0;
    long long skippedFrames_ = 0;
};

}  // namespace pb
