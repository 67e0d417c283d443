#pragma once
// Triangles in an object's local space with texture coordinates and optional vertex colours.
// Setting the arrays reuses their storage, so a mesh rebuilt every frame (the ball trail)
// allocates only when it grows.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"

namespace pb {

/// Shared between mesh holders through std::shared_ptr (MeshFilter::sharedMesh).
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    void SetVertices(std::span<const Vec3> v) {
        vertices_.assign(v.begin(), v.end());
        ++revision_;
    }
    /// One per vertex; missing entries draw with (0, 0). Values are clamped to 0..1 when drawn.
    const std::vector<Vec2>& uv() const { return uv_; }
    void SetUV(std::span<const Vec2> uv) {
        uv_.assign(uv.begin(), uv.end());
        ++revision_;
    }
    /// One per vertex, multiplied with the material colour; empty: all white.
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::span<const Color> c) {
        colors_.assign(c.begin(), c.end());
        ++revision_;
    }
    /// Three vertex indices per triangle. Triangles naming a vertex that does not exist are
    /// skipped when drawn, so the arrays may be set in any order.
    const std::vector<int>& triangles() const { return triangles_; }
    void SetTriangles(std::span<const int> t) {
        triangles_.assign(t.begin(), t.end());
        ++revision_;
    }

    /// Sets every array at once, taking the vectors' storage (a mesh read from a file).
    void Take(std::vector<Vec3> vertices, std::vector<Vec2> uv, std::vector<Color> colors,
              std::vector<int> triangles) {
        vertices_ = std::move(vertices);
        uv_ = std::move(uv);
        colors_ = std::move(colors);
        triangles_ = std::move(triangles);
        ++revision_;
    }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    /// Empties every array and keeps their storage.
    void Clear();
    /// Marks the mesh as rebuilt often (it keeps its storage between rebuilds either way).
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    /// Local bounds of the vertices (zero size when there are none).
    Bounds bounds() const;

    /// A number no other mesh (or texture) of the process has, and the count of its changes:
    /// how a frame's draw list knows it.
    std::uint64_t serial() const { return serial_; }
    std::uint64_t revision() const { return revision_; }

  private:
    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    bool dynamic_ = false;
    std::uint64_t serial_ = DrawList::NewSerial();
    std::uint64_t revision_ = 0;
};

}  // namespace pb
