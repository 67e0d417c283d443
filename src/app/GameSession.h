#pragma once
// The running game: the engine, the game scene and its composition root, built and
// initialised in the order the game needs. The app's frame loop and the tools that measure or
// drive the whole game use it, so they start the game exactly as a player's launch does.

#include <memory>

#include "engine/Engine.h"

namespace pb {

class AutoPlayer;
class CompositionRoot;
class Scene;

class GameSession {
  public:
    /// Milliseconds of each start-up phase, measured by the constructor.
    struct StartupTimes {
        double autoplay = 0;    ///< solving the holes for the built-in player
        double engine = 0;      ///< devices and services
        double scene = 0;       ///< scene file, installers, object graph
        double initialize = 0;  ///< the initialise hooks
        double screen = 0;      ///< opening the window, once the scene is built (headless: 0)
        double Total() const { return autoplay + engine + scene + initialize + screen; }
    };

    /// Builds everything and runs the initialise hooks. With `autoplay`, every hole is first
    /// solved in an engine of its own and the built-in player presses and releases before
    /// each frame. Throws what the engine and the composition root throw
    /// (std::runtime_error, ContentError, InputScriptError).
    explicit GameSession(const EngineOptions& options, bool autoplay = false);
    /// Tears down in reverse order: the graph (dispose hooks), the scene, the engine.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame of the game (the built-in player's input first); false once the player
    /// closed the window.
    bool RunFrame();

    Engine& engine() { return *engine_; }
    Scene& scene() { return *scene_; }
    CompositionRoot& root() { return *root_; }
    /// Null without autoplay.
    AutoPlayer* autoPlayer() { return autoPlayer_.get(); }
    const StartupTimes& startupTimes() const { return startupTimes_; }

  private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<CompositionRoot> root_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
    StartupTimes startupTimes_;
};

}  // namespace pb
