/*
 * Builds flat triangle meshes with one texture coordinate per vertex and writes them out as JSON.
 * Each shape appends to what the mesh already holds, so several can share one mesh, with their
 * indices offset by the vertices already there. FitUvToBounds overwrites the coordinates of all
 * shapes at once, so it belongs after the last of them, while MakeLocal moves the vertices and
 * leaves the coordinates alone.
 */
#include "MeshData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "JsonText.h"
#include "Triangulator.h"

namespace pb::levels {

void MeshData::Disc(Vec2 centre, float radius, int segments) {
    int c = Add(centre, {0.5f, 0.5f});
    int first = static_cast<int>(vertices.size());
    for (int i = 0; i < segments; ++i) {
        float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        Add(centre + Vec2{std::cos(a), std::sin(a)} * radius,
            {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The modulo closes the fan: with 16 segments the last triangle joins rim vertex 15 to rim
    // vertex 0.
    for (int i = 0; i < segments; ++i) Triangle(c, first + i, first + (i + 1) % segments);
}

void MeshData::Rect(Vec2 min, Vec2 max) {
    int a = Add(min, {0, 0});
    int b = Add({max.x, min.y}, {1, 0});
    int c = Add(max, {1, 1});
    int d = Add({min.x, max.y}, {0, 1});
    Triangle(a, b, c);
    Triangle(a, c, d);
}

bool MeshData::Polygon(const std::vector<Vec2>& points) {
    auto tris = Triangulate(points);
    // Nothing has been added yet, so a failure leaves the mesh as it was.
    if (!tris) return false;
    int base = static_cast<int>(vertices.size());
    for (Vec2 p : points) Add(p, {0, 0});
    for (int i : *tris) triangles.push_back(base + i);
    return true;
}

void MeshData::FitUvToBounds() {
    if (vertices.empty()) return;
    Vec2 lo = vertices.front(), hi = vertices.front();
    for (Vec2 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    // The lower limit avoids a division by zero for a mesh without width or height; its coordinate
    // on that axis becomes 0.
    Vec2 size{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    for (size_t i = 0; i < vertices.size(); ++i)
        uv[i] = {(vertices[i].x - lo.x) / size.x, (vertices[i].y - lo.y) / size.y};
}

void MeshData::MakeLocal(Vec2 origin) {
    for (Vec2& v : vertices) v -= origin;
}

nlohmann::ordered_json MeshData::ToJson() const {
    nlohmann::ordered_json verts = nlohmann::ordered_json::array(),
                           uvs = nlohmann::ordered_json::array();
    for (Vec2 v : vertices) verts.push_back({Round4(v.x), Round4(v.y), 0});
    for (Vec2 t : uv) uvs.push_back({Round4(t.x), Round4(t.y)});
    return {{"vertices", verts}, {"uv", uvs}, {"triangles", triangles}};
}

}  // namespace pb::levels
