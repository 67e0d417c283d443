#pragma once
// A mesh being built by the generator, written out in the MeshFilter format.

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/math/Vector.h"

namespace pb::levels {

struct MeshData {
    std::vector<Vec2> vertices;
    std::vector<Vec2> uv;
    std::vector<int> triangles;

    int Add(Vec2 v, Vec2 texCoord) {
        vertices.push_back(v);
        uv.push_back(texCoord);
        return static_cast<int>(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) { triangles.insert(triangles.end(), {a, b, c}); }
    /// A filled disc as a fan of `segments` triangles.
    void Disc(Vec2 centre, float radius, int segments);
    /// An axis-aligned rectangle.
    void Rect(Vec2 min, Vec2 max);
    /// Appends a simple polygon, triangulated. Returns false when it cannot be triangulated.
    bool Polygon(const std::vector<Vec2>& points);
    /// UVs from the bounding box of the vertices, 0 to 1 on both axes.
    void FitUvToBounds();
    /// Moves every vertex by -origin (vertices are local to the object placed at origin).
    void MakeLocal(Vec2 origin);

    nlohmann::ordered_json ToJson() const;
};

}  // namespace pb::levels
