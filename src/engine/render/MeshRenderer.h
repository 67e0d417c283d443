#pragma once
// Draws the mesh of the object's MeshFilter with a shared material.

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace pb {

class MeshRenderer : public Renderer {
    PB_COMPONENT(MeshRenderer)
  public:
    /// Shared: a change of the material shows on every renderer that uses it. Null draws nothing.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    void Draw(DrawBatch& batch, TextRenderer& text) override;

  private:
    std::shared_ptr<Material> material_;
};

}  // namespace pb
