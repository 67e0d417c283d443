#pragma once
// A headless engine with a scripted analytics service, a fixed wall clock and scripted
// reachability, and a scene holding just the analytics object, as the game scene has it.

#include <chrono>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/DateLocale.h"
#include "engine/platform/FixedWallClock.h"
#include "engine/platform/Log.h"
#include "engine/platform/ScriptedAnalytics.h"
#include "engine/platform/ScriptedNetworkMonitor.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AnalyticsManager.h"
#include "support/TestSupport.h"

namespace pb::test {

/// Christmas 2026, 10:00 local time.
inline std::chrono::local_seconds Christmas() {
    using namespace std::chrono;
    return local_days{2026y / December / 25} + 10h;
}

struct AnalyticsStart {
    explicit AnalyticsStart(
        const TempDir& data,
        std::shared_ptr<ScriptedAnalytics> service = std::make_shared<ScriptedAnalytics>(),
        std::chrono::local_seconds now = Christmas(),
        NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork)
        : analytics(std::move(service)),
          clock(std::make_shared<FixedWallClock>(now)),
          network(std::make_shared<ScriptedNetworkMonitor>(reachability)) {
        EngineOptions o = HeadlessOptions(data, 320, 180);
        o.noRender = true;
        o.analytics = analytics;
        o.clock = clock;
        o.network = network;
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
        capture = std::make_unique<LogCapture>(engine->log());
        scene = std::make_unique<Scene>(*engine);
        GameObject& object = scene->CreateObject("Analytics");
        object.AddComponent<AnalyticsManager>();
        object.AddComponent<AnalyticsInit>();
    }
    ~AnalyticsStart() {
        scene.reset();
        capture.reset();
        engine.reset();
    }

    /// Runs frames of 1/60 s. Frames run far faster than real time, so after each one the
    /// service's worker is given the time it would have had.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Frame() {
        engine->RunFrame(*scene, nullptr);
        analytics->WaitForWorkers();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    /// Runs frames until `done` holds (at most `limit`); the number run.
    template <class F>
    int FramesUntil(F done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    Store& store() { return engine->store(); }
    const DateLocale& locale() { return engine->dateLocale(); }
    std::string Transcript() { return analytics->Transcript(); }

    std::shared_ptr<ScriptedAnalytics> analytics;
    std::shared_ptr<FixedWallClock> clock;
    std::shared_ptr<ScriptedNetworkMonitor> network;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogCapture> capture;
    std::unique_ptr<Scene> scene;
};

}  // namespace pb::test
