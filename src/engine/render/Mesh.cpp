/*
 * Empties a mesh and works out its bounding box, scanning the vertices anew on each call.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace pb {

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    ++revision_;
}

Bounds Mesh::bounds() const {
    if (vertices_.empty()) return {};
    Vec3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Centre and full size: x from -1 to 3 gives 1 and 4.
    return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace pb
