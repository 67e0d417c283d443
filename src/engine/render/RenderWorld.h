#pragma once
// The scene's drawing: its cameras and live renderers, and the world pass of the frame.

#include <cstdint>
#include <vector>

#include "engine/render/DrawBatch.h"
#include "engine/scene/Scene.h"

namespace pb {

class Camera;
class Renderer;
class RenderDevice;

class RenderWorld : public SceneService {
  public:
    explicit RenderWorld(Scene& scene);

    /// The first live camera (in the order they became live), or null.
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    int rendererCount() const { return static_cast<int>(renderers_.size()); }

    /// Step 6 of the frame, before the UI: clears the screen to the main camera's background and
    /// draws the live renderers in front of its near clip, far to near (larger z first), then by
    /// sorting order, then in the order they became live. Without a camera (or with one
    /// whose orthographic size is not above 0) only the clear.
    void Render(RenderDevice& device);

  private:
    friend class Renderer;
    friend class Camera;
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void AddCamera(Camera& c) { cameras_.push_back(&c); }
    void RemoveCamera(Camera& c);

    struct Item {
        float z;
        int order;
        std::uint64_t sequence;
        Renderer* renderer;
    };

    Scene& scene_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Item> items_;
    DrawBatch batch_;
    std::uint64_t nextSequence_ = 1;
};

}  // namespace pb
