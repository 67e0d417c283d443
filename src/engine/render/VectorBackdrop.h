#pragma once
// Shows its object's backdrop sharp at any screen size. The object (a child of a camera, with a
// MeshFilter and a MeshRenderer, usually a CoverView) shows a picture texture stretched over its
// mesh; when that texture has a vector picture beside it (<texture name>.layers.json), the part
// of the picture the camera shows is drawn off the frame at the screen's pixels and, once
// ready, drawn on a quad over exactly that part in place of the mesh. Until then, and when the
// file is missing or bad (logged once), the texture shows as before. A new texture (a theme
// applied), a new screen size or a refit of the object starts a new drawing. Headless runs
// wait for a drawing at the frame after it started, so their screenshots do not depend on the
// machine's speed.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/vector/VectorDrawJob.h"
#include "engine/scene/Scene.h"

namespace pb {

class Camera;
class MeshRenderer;

class VectorBackdrop : public Renderer, public Updatable {
    PB_COMPONENT(VectorBackdrop)
  public:
    /// Largest side drawn, in pixels (larger screens get a slightly scaled drawing).
    static constexpr int kMaxSide = 4096;

    VectorBackdrop() = default;
    /// Copies no drawing.
    VectorBackdrop(const VectorBackdrop& other) : Renderer(other), Updatable(other) {}
    ~VectorBackdrop() override;

    void Update() override;
    void Draw(DrawBatch& batch, TextRenderer& text) override;

    /// The drawing shown now; null while the texture shows.
    const std::shared_ptr<Texture>& drawing() const { return drawing_; }
    /// Whether a drawing is under way.
    bool drawingUnderWay() const { return job_ != nullptr; }
    /// Drawings shown so far.
    int drawingsShown() const { return shown_; }
    /// Milliseconds the last drawing took (reading, parsing and drawing).
    double lastDrawingMilliseconds() const { return lastMilliseconds_; }
    /// Returns once the drawing under way (if any) is done and shown.
    void FinishDrawing();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    /// What the drawing depends on, compared every frame.
    struct View {
        std::weak_ptr<Texture> source;
        int pixelWidth = 0, pixelHeight = 0;
        float size = 0, aspect = 0;
        Vec3 position{}, scale{};
        bool Same(const View& o) const;
    };

    Camera* ParentCamera() const;
    MeshRenderer* PictureRenderer() const;
    View Observe(Camera& camera, MeshRenderer& mesh) const;
    void Start(Camera& camera, const std::shared_ptr<Texture>& source);
    void Show();
    void Hide();
    void Warn(const std::string& problem);

    View view_;
    bool observed_ = false;
    std::unique_ptr<VectorDrawJob> job_;
    bool waitNextFrame_ = false;
    std::string jobName_;
    /// The quad of the job under way and of the drawing shown, in the object's space.
    float jobQuad_[4] = {};
    std::shared_ptr<Texture> drawing_;
    Mesh quad_;
    bool hidMesh_ = false;
    int shown_ = 0;
    double lastMilliseconds_ = 0;
    /// Texture names without a usable vector picture (each logged once).
    std::vector<std::string> refused_;
    bool warned_ = false;
};

}  // namespace pb
