#pragma once
// Builds the game scene's object graph: loads the scene file, runs the four installers,
// builds the hooked single instances and calls their initialise, tick and dispose hooks in
// binding order (ParbounceInstaller's before MenuInstaller's).

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/wiring/GameBindings.h"

namespace pb {

class CompositionRoot : public FrameHooks {
  public:
    static constexpr const char* kSceneFile = "Scenes/Game.json";
    /// The asset folders whose files the constructor and the initialise hooks read (the scene
    /// and its parts, the installers, the level templates): what the engine is to prefetch.
    static std::vector<std::string> StartupFolders();

    /// Loads the scene into `scene` and wires the graph. Throws ContentError naming the file,
    /// the field and the path of the first problem; nothing runs half-wired.
    CompositionRoot(Engine& engine, Scene& scene);
    /// Runs the dispose hooks if Dispose was not called. Destroy it before the scene.
    ~CompositionRoot() override;
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    /// The initialise hooks, once, before the first frame.
    void Initialize();
    /// The tick hooks, every frame.
    void Tick() override;
    /// The dispose hooks, once, when the scene ends.
    void Dispose();

    GameBindings& bindings() { return *bindings_; }

  private:
    Engine& engine_;
    std::unique_ptr<GameBindings> bindings_;
    bool initialized_ = false;
    bool disposed_ = false;
};

}  // namespace pb
