/*
 * Enabling enters a renderer in its scene's RenderWorld; disabling takes it out again.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"

namespace pb {

// Leaves listIndex_ at -1: with a copied index of 0 or more, Add would return without listing the
// copy.
Renderer::Renderer(const Renderer& other) : Component(other), sortingOrder_(other.sortingOrder_) {}

void Renderer::OnEnable() { scene()->Service<RenderWorld>().Add(*this); }

void Renderer::OnDisable() {
    if (RenderWorld* world = scene()->FindService<RenderWorld>()) world->Remove(*this);
}

}  // namespace pb
