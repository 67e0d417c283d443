/*
 * Hands out process-unique serials and writes textures and meshes into the frame's byte list, by
 * serial and revision or, for a dynamic mesh, by the contents of its arrays.
 */
#include "engine/render/DrawList.h"

#include <atomic>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace pb {

std::uint64_t DrawList::NewSerial() {
    // Counting starts at 1, which leaves 0 free to stand for a null texture.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void DrawList::AddTexture(const Texture* texture) {
    Add(texture ? texture->serial() : std::uint64_t{0});
    Add(texture ? texture->revision() : std::uint64_t{0});
}

void DrawList::AddMesh(const Mesh& mesh) {
    if (!open_) return;
    if (!mesh.isDynamic()) {
        Add(mesh.serial());
        Add(mesh.revision());
        return;
    }
    AddSpan(std::span<const Vec3>(mesh.vertices()));
    AddSpan(std::span<const Vec2>(mesh.uv()));
    AddSpan(std::span<const Color>(mesh.colors()));
    AddSpan(std::span<const int>(mesh.triangles()));
}

}  // namespace pb
