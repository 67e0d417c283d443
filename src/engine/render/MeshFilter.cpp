/*
 * Shares a mesh until mesh() is called, then swaps in a private copy.
 */
#include "engine/render/MeshFilter.h"

namespace pb {

MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other), mesh_(other.mesh_), ownsMesh_(false) {}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // The next mesh() call copies again, whatever mesh was assigned here.
    ownsMesh_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!ownsMesh_) {
        mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return mesh_;
}

}  // namespace pb
