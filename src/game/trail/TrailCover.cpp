/*
 * Moves a visibility value between 1 and 0 at a steady rate and writes it to the trail material's
 * alpha each frame. The component gets its Update calls only between OnEnable and OnDisable. The
 * first Update resolves the cover by path if none was set; frames without a cover or material
 * change nothing.
 */
#include "game/trail/TrailCover.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace pb {

void TrailCover::OnEnable() { scene()->AddUpdatable(this); }

void TrailCover::OnDisable() { scene()->RemoveUpdatable(this); }

Material* TrailCover::TrailMaterial() {
    auto* renderer = gameObject().GetComponent<MeshRenderer>();
    return renderer ? renderer->sharedMaterial().get() : nullptr;
}

void TrailCover::Update() {
    if (!lookedUp_) {
        // Set before the search, so a missing cover is looked for and logged only once.
        lookedUp_ = true;
        if (cover_.expired() && !coverPath_.empty()) {
            if (GameObject* found = scene()->Find(coverPath_)) {
                cover_ = found->weak_from_this();
            } else {
                scene()->engine().log().Debug("TrailCover on \"" + gameObject().Path() +
                                              "\": no cover \"" + coverPath_ +
                                              "\"; the trail stays");
            }
        }
    }
    std::shared_ptr<GameObject> cover = cover_.lock();
    Material* material = TrailMaterial();
    if (!cover || !material) return;
    Scene* s = scene();
    const float dt = s ? s->engine().time().unscaledDeltaTime() : 0;
    // With fadeSeconds 0.25 and a 0.05 s frame the step is 0.2, a full fade in five frames; a
    // fadeSeconds of 0 switches in one.
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1;
    const float target = cover->activeInHierarchy() ? 0.0f : 1.0f;
    const float next = target < visibility_ ? std::max(target, visibility_ - step)
                                            : std::min(target, visibility_ + step);
    Color c = material->color();
    // The material's alpha as the designer or the theme left it, taken while fully shown.
    if (baseAlpha_ < 0 || visibility_ == 1) baseAlpha_ = c.a;
    // Updated only after the base alpha was sampled, since that test needs the visibility the
    // current alpha was written with.
    visibility_ = next;
    c.a = baseAlpha_ * visibility_;
    material->SetColor(c);
}

}  // namespace pb
