#pragma once
// A headless engine over a temporary assets folder, a scene with a camera, and helpers that
// place flat quads and read back what was drawn.

#include <memory>
#include <ostream>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb::test {

class RenderTestScene {
  public:
    /// Camera at (0, 0, -10) with orthographic size 5. Headless (the software renderer on an
    /// offscreen surface), or with `window` in a window on the renderer SDL picks for it.
    explicit RenderTestScene(int width = 320, int height = 180, bool window = false);

    Engine& engine() { return *engine_; }
    Scene& scene() { return *scene_; }
    Camera& camera() { return *camera_; }
    const TempDir& assets() const { return assets_; }

    /// Writes Resources/<relative> below the assets folder.
    void WriteAsset(const std::string& relative, const std::string& text) const;
    void WriteTexture(const std::string& relative, const RgbaImage& image) const;

    /// A square of `side` world units centred at `pos`, drawn with `material`.
    GameObject& AddQuad(const std::string& name, Vec3 pos, float side,
                        std::shared_ptr<Material> material, int sortingOrder = 0);

    /// Runs the world pass and reads the screen back.
    RgbaImage Render();

  private:
    TempDir assets_;
    TempDir data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Scene> scene_;
    Camera* camera_ = nullptr;
};

/// Whether two colours differ by at most `tolerance` in every channel.
bool Near(Color32 a, Color32 b, int tolerance = 2);

}  // namespace pb::test

namespace pb {
inline void PrintTo(Color32 c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace pb
