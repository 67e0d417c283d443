/*
 * Builds one engine on the first call and hands the same one to every caller, so state an input
 * leaves in it is still there for the next input.
 */
#include "FuzzEngine.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/platform/ScratchFolder.h"
#include "engine/platform/ScriptedAnalytics.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "game/wiring/GameComponents.h"

namespace pb::fuzz {
namespace {

struct Shared {
    // Declared before the engine, so it is destroyed after it: members go in reverse order.
    ScratchFolder data{"parbounce-fuzz-"};
    std::unique_ptr<Engine> engine;

    Shared() {
        EngineOptions o;
        o.headless = true;
        o.noRender = true;
        o.dataDir = data.str();
        o.seed = 1;
        o.network = std::make_shared<ScriptedNetworkMonitor>(NetworkReachability::NotReachable);
        o.analytics = std::make_shared<ScriptedAnalytics>();
        engine = std::make_unique<Engine>(std::move(o));
        engine->log().SetStderr(false);
        RegisterGameComponents(engine->registry());
    }
};

}  // namespace

Engine& SharedEngine() {
    static Shared shared;
    return *shared.engine;
}

}  // namespace pb::fuzz
