#pragma once
// The running game: the engine, the game scene and its composition root, built and
// initialised in the order the game needs. The app's frame loop and the tools that measure or
// drive the whole game use it, so they start the game exactly as a player's launch does.

#include <memory>

#include "engine/Engine.h"

namespace pb {

class CompositionRoot;
class Scene;

class GameSession {
  public:
    /// Milliseconds of each start-up phase, measured by the constructor.
    struct StartupTimes {
        double engine = 0;      ///< devices and services
        double scene = 0;       ///< scene file, installers, object graph
        double initialize = 0;  ///< the initialise hooks
        double Total() const { return engine + scene + initialize; }
    };

    /// Builds everything and runs the initialise hooks. Throws what the engine and the
    /// composition root throw (std::runtime_error, ContentError, InputScriptError).
    explicit GameSession(const EngineOptions& options);
    /// Tears down in reverse order: the graph (dispose hooks), the scene, the engine.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame of the game; false once the player closed the window.
    bool RunFrame();

    Engine& engine() { return *engine_; }
    Scene& scene() { return *scene_; }
    CompositionRoot& root() { return *root_; }
    const StartupTimes& startupTimes() const { return startupTimes_; }

  private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<CompositionRoot> root_;
    StartupTimes startupTimes_;
};

}  // namespace pb
