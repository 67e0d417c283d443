#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace pb {

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {}

void RenderWorld::Add(Renderer& r) {
    if (r.listIndex_ >= 0) return;
    r.listIndex_ = static_cast<int>(renderers_.size());
    r.sequence_ = nextSequence_++;
    renderers_.push_back(&r);
}

void RenderWorld::Remove(Renderer& r) {
    int i = r.listIndex_;
    if (i < 0 || i >= static_cast<int>(renderers_.size()) ||
        renderers_[static_cast<size_t>(i)] != &r)
        return;
    // Order in the list does not matter (drawing sorts), so the last one fills the gap.
    Renderer* last = renderers_.back();
    renderers_[static_cast<size_t>(i)] = last;
    last->listIndex_ = i;
    renderers_.pop_back();
    r.listIndex_ = -1;
}

void RenderWorld::RemoveCamera(Camera& c) { std::erase(cameras_, &c); }

void RenderWorld::Render(RenderDevice& device) {
    Camera* camera = mainCamera();
    Color bg = camera ? camera->backgroundColor() : Color::Black();
    device.Clear(bg.r, bg.g, bg.b);
    // A camera with no view height would map everything to infinity.
    if (!camera || !(camera->orthographicSize() > 0)) return;

    float cameraZ = camera->transform().position().z;
    float nearClip = camera->nearClipPlane();
    items_.clear();
    for (Renderer* r : renderers_) {
        float z = r->transform().position().z;
        if (z - cameraZ < nearClip) continue;
        items_.push_back({z, r->sortingOrder(), r->sequence_, r});
    }
    // The sequence makes every key unique, so the unstable (allocation-free) sort is stable.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.z != b.z) return a.z > b.z;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });

    TextRenderer& text = scene_.engine().textRenderer();
    batch_.Begin(device, *camera);
    for (const Item& item : items_) item.renderer->Draw(batch_, text);
    batch_.End();
}

}  // namespace pb
