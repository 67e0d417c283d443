#include "app/GameSession.h"

#include <chrono>
#include <cstdio>

#include "engine/scene/Scene.h"
#include "game/core/CompositionRoot.h"
#include "game/core/GameComponents.h"

namespace pb {

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

GameSession::GameSession(const EngineOptions& options) {
    Clock::time_point t = Clock::now();
    engine_ = std::make_unique<Engine>(options);
    RegisterGameComponents(engine_->registry());
    startupTimes_.engine = MillisecondsSince(t);

    t = Clock::now();
    scene_ = std::make_unique<Scene>(*engine_);
    root_ = std::make_unique<CompositionRoot>(*engine_, *scene_);
    startupTimes_.scene = MillisecondsSince(t);

    t = Clock::now();
    root_->Initialize();
    startupTimes_.initialize = MillisecondsSince(t);

    char line[128];
    std::snprintf(
        line, sizeof line, "started in %.1f ms (engine %.1f, scene %.1f, initialise %.1f)",
        startupTimes_.Total(), startupTimes_.engine, startupTimes_.scene, startupTimes_.initialize);
    engine_->log().Debug(line);
}

GameSession::~GameSession() {
    root_.reset();
    scene_.reset();
    engine_.reset();
}

bool GameSession::RunFrame() { return engine_->RunFrame(*scene_, root_.get()); }

}  // namespace pb
