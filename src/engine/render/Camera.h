#pragma once
// The orthographic camera: it looks along +z from its object's position (rotation is not
// used), shows `orthographicSize` world units above and below its centre, and as much width
// as the screen's shape gives.
//
// Coordinates: viewport (0, 0) is the bottom-left of the view and (1, 1) the top-right;
// screen points are pixels of the drawable, (0, 0) the top-left (as pointer positions).
// For both, z is the distance in front of the camera in world units.

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace pb {

class Scene;

class Camera : public Component {
    PB_COMPONENT(Camera)
  public:
    /// The scene's main camera: the first live camera, or null.
    static Camera* main(Scene& scene);

    /// Half the view's height in world units; must be above 0.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    /// Objects nearer than this (in z in front of the camera) are not drawn.
    float nearClipPlane() const { return nearClip_; }
    void SetNearClipPlane(float distance) { nearClip_ = distance; }
    /// What the screen is cleared to before the world is drawn.
    Color backgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }

    /// The screen it draws to: the window's drawable or the headless size, in pixels
    /// (1 x 1 while the camera is in no scene).
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width ÷ height of the screen.
    float aspect() const;

    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    float orthographicSize_ = 5.0f;
    float nearClip_ = 0.3f;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace pb
