#pragma once
// Keeps a backdrop mesh behind the whole view of its camera at any screen shape, as a picture
// is scaled to cover a screen: its object, a child of the camera, is scaled about the camera's
// centre by the smallest factor (never below 1, the scene's own placement) at which the mesh
// reaches every edge of the view. Its shape is kept, so the picture is not stretched.

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class Camera;

class CoverView : public Component, public Updatable {
    PB_COMPONENT(CoverView)
  public:
    CoverView() = default;
    CoverView(const CoverView& other) : Component(other), Updatable(other) {}

    /// Refits when the camera's view has changed since the last fit (size or shape).
    void Update() override;
    /// Fits to the camera's view now.
    void Fit();
    /// The factor the scene's scale is multiplied by (1: as the scene placed it).
    float factor() const { return factor_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Camera* ParentCamera() const;

    bool captured_ = false;
    Vec3 basePosition_{};
    Vec3 baseScale_{1, 1, 1};
    float fittedSize_ = -1, fittedAspect_ = -1;
    float factor_ = 1;
    bool warned_ = false;
};

}  // namespace pb
