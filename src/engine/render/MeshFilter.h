#pragma once
// Holds the mesh of an object; a MeshRenderer on the same object draws it.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace pb {

class MeshFilter : public Component {
    PB_COMPONENT(MeshFilter)
  public:
    MeshFilter() = default;
    /// A copy (Instantiate) refers to the same shared mesh and owns no mesh of its own yet.
    MeshFilter(const MeshFilter& other);

    /// The mesh as loaded or assigned, possibly shared with other holders. May be null.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This holder's own mesh: the first call replaces the shared mesh with a private copy of
    /// it (an empty mesh when there is none); later calls return that copy.
    const std::shared_ptr<Mesh>& mesh();

  private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

}  // namespace pb
