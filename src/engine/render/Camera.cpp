/*
 * Converts points between world, viewport and screen space for an unrotated orthographic view, and
 * keeps the camera listed in the scene's RenderWorld while it is enabled. World and screen points
 * convert by way of the viewport, so the y flip stays in one pair of methods. Pixel sizes are read
 * on every call, so results follow a resize.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace pb {

Camera* Camera::main(Scene& scene) { return scene.Service<RenderWorld>().mainCamera(); }

void Camera::OnEnable() { scene()->Service<RenderWorld>().AddCamera(*this); }

void Camera::OnDisable() {
    // Looked up with a null check: without a RenderWorld there is nothing to leave.
    if (RenderWorld* world = scene()->FindService<RenderWorld>()) world->RemoveCamera(*this);
}

int Camera::pixelWidth() const {
    Scene* s = scene();
    return s ? std::max(1, s->engine().render().width()) : 1;
}

int Camera::pixelHeight() const {
    Scene* s = scene();
    // At least 1, so aspect() never divides by zero.
    return s ? std::max(1, s->engine().render().height()) : 1;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec3 p = transform().position();
    float halfH = orthographicSize_;
    // With size 5 on a 1280 x 720 screen, halfW is about 8.89, so viewport (1, 0.5) lies 8.89
    // units right of the camera.
    float halfW = orthographicSize_ * aspect();
    return {p.x + (v.x * 2 - 1) * halfW, p.y + (v.y * 2 - 1) * halfH, p.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec3 p = transform().position();
    float height = 2 * orthographicSize_;
    float width = height * aspect();
    return {(w.x - p.x) / width + 0.5f, (w.y - p.y) / height + 0.5f, w.z - p.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), (1 - v.y) * static_cast<float>(pixelHeight()),
            v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), 1 - s.y / static_cast<float>(pixelHeight()),
            s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace pb
