/*
 * Scales and shifts its object so that the mesh reaches every edge of the parent camera's view.
 * Enabling records the scene's placement and joins the scene's updates; Update then compares the
 * camera's size and aspect with the last fitted ones and calls Fit when either differs. Every fit
 * starts from the recorded placement, so factors do not build up.
 */
#include "engine/render/CoverView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace pb {

void CoverView::OnEnable() {
    // Only the first enable records: later the transform already holds a fitted scale.
    if (!captured_) {
        basePosition_ = transform().localPosition();
        baseScale_ = transform().localScale();
        captured_ = true;
    }
    // No valid view has size -1, so the next Update fits again.
    fittedSize_ = fittedAspect_ = -1;
    scene()->AddUpdatable(this);
}

void CoverView::OnDisable() { scene()->RemoveUpdatable(this); }

Camera* CoverView::ParentCamera() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<Camera>() : nullptr;
}

void CoverView::Update() {
    Camera* cam = ParentCamera();
    if (cam && cam->orthographicSize() == fittedSize_ && cam->aspect() == fittedAspect_) return;
    Fit();
}

void CoverView::Fit() {
    Camera* cam = ParentCamera();
    auto* filter = gameObject().GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    auto warn = [this](const char* problem) {
        if (!warned_)
            scene()->engine().log().Warning(gameObject().Path() + ": CoverView " + problem);
        warned_ = true;
    };
    if (!cam) return warn("needs to be on a child of a camera");
    if (!mesh || mesh->vertexCount() == 0) return warn("needs a MeshFilter with a mesh");
    // Stored before the check below, so a mesh failing it is retried only when the view changes; a
    // missing camera or mesh is retried on every Update.
    fittedSize_ = cam->orthographicSize();
    fittedAspect_ = cam->aspect();

    // The mesh's edges in the camera's frame at the scene's placement.
    Bounds b = mesh->bounds();
    float x0 = basePosition_.x + b.min().x * baseScale_.x,
          x1 = basePosition_.x + b.max().x * baseScale_.x;
    float y0 = basePosition_.y + b.min().y * baseScale_.y,
          y1 = basePosition_.y + b.max().y * baseScale_.y;
    // A negative scale swaps the edges.
    float left = std::min(x0, x1), right = std::max(x0, x1);
    float bottom = std::min(y0, y1), top = std::max(y0, y1);
    float halfHeight = fittedSize_, halfWidth = fittedSize_ * fittedAspect_;
    // Also keeps the divisors below positive.
    if (!(left < 0 && right > 0 && bottom < 0 && top > 0))
        return warn("cannot cover the view: the mesh does not surround the camera's centre");

    // Scaling about the centre moves every edge outwards in proportion.
    float k = std::max(
        {1.0f, halfWidth / -left, halfWidth / right, halfHeight / -bottom, halfHeight / top});
    // Edges at ±8 and ±5 in a view of size 5 and aspect 2 give max(1, 10/8, 5/5) = 1.25.
    factor_ = k;
    transform().SetLocalPosition({basePosition_.x * k, basePosition_.y * k, basePosition_.z});
    transform().SetLocalScale({baseScale_.x * k, baseScale_.y * k, baseScale_.z});
}

}  // namespace pb
