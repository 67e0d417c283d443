/*
 * Adds the mesh of the object's MeshFilter to the batch with the material's texture and colour;
 * without a material, filter or mesh it adds nothing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/DrawBatch.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace pb {

void MeshRenderer::Draw(DrawBatch& batch, TextRenderer&) {
    if (!material_) return;
    MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return;
    batch.AddMesh(batch.MappingOf(transform()), *filter->sharedMesh(),
                  material_->mainTexture().get(), material_->color());
}

}  // namespace pb
