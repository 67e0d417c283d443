#include "app/GameSession.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/platform/AdNetworkProvider.h"
#include "engine/platform/NoAdNetwork.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/ShotBook.h"
#include "game/wiring/CompositionRoot.h"
#include "game/wiring/GameComponents.h"

namespace pb {

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

GameSession::GameSession(const EngineOptions& options, bool autoplay) {
    // The holes are solved before the game's engine exists: the lab's scenes share the
    // engine's store, time and static hubs, so they cannot run beside the game.
    Clock::time_point t = Clock::now();
    std::optional<ShotBook> book;
    if (autoplay) {
        // One shot per hole is enough: a sample as coarse as the window it needs, the likely
        // powers first.
        SolveOptions solve;
        solve.firstWindowOnly = true;
        solve.middlePowersFirst = true;
        solve.stride = solve.threshold.minWindowFrames;
        solve.enoughWindowFrames = 3 * solve.threshold.minWindowFrames;
        book = ShotBook::SolveInOwnEngine(options, solve);
    }
    startupTimes_.autoplay = MillisecondsSince(t);

    t = Clock::now();
    EngineOptions gameOptions = options;
    gameOptions.prefetch = CompositionRoot::StartupFolders();
    gameOptions.openWindowLater = true;
    engine_ = std::make_unique<Engine>(std::move(gameOptions));
    RegisterGameComponents(engine_->registry());
    startupTimes_.engine = MillisecondsSince(t);

    t = Clock::now();
    scene_ = std::make_unique<Scene>(*engine_);
    root_ = std::make_unique<CompositionRoot>(*engine_, *scene_);
    // The built-in player is not to be stopped by ads.
    if (autoplay) scene_->Service<AdNetworkProvider>().Set(std::make_shared<NoAdNetwork>());
    startupTimes_.scene = MillisecondsSince(t);

    t = Clock::now();
    root_->Initialize();
    engine_->resources().EndPrefetch();
    startupTimes_.initialize = MillisecondsSince(t);

    // Built while the graphics driver loaded; the window comes up now.
    t = Clock::now();
    engine_->OpenScreen();
    startupTimes_.screen = MillisecondsSince(t);

    if (book) {
        for (const LogLine& note : book->Notes()) engine_->log().Write(note.level, note.text);
        autoPlayer_ = std::make_unique<AutoPlayer>(*engine_, root_->bindings(), std::move(*book));
    }

    char line[160];
    std::snprintf(line, sizeof line,
                  "started in %.1f ms (autoplay %.1f, engine %.1f, scene %.1f, initialise %.1f, "
                  "window %.1f)",
                  startupTimes_.Total(), startupTimes_.autoplay, startupTimes_.engine,
                  startupTimes_.scene, startupTimes_.initialize, startupTimes_.screen);
    engine_->log().Debug(line);
}

GameSession::~GameSession() {
    autoPlayer_.reset();
    root_.reset();
    scene_.reset();
    engine_.reset();
}

bool GameSession::RunFrame() {
    if (autoPlayer_) autoPlayer_->BeforeFrame();
    return engine_->RunFrame(*scene_, root_.get());
}

}  // namespace pb
