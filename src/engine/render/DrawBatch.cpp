#include "engine/render/DrawBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"

namespace pb {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

DrawVertex MakeVertex(Vec2 p, Color32 c, float u, float v) {
    return {p.x, p.y, c.r, c.g, c.b, c.a, u, v};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void DrawBatch::Begin(RenderDevice& device, const Camera& camera) {
    device_ = &device;
    current_ = nullptr;
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    Vec3 p = camera.transform().position();
    cameraPos_ = p.xy();
    float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
    screenCenter_ = {w * 0.5f, h * 0.5f};
    pixelsPerUnit_ = h / (2 * camera.orthographicSize());
}

void DrawBatch::End() {
    Flush();
    device_ = nullptr;
}

Vec2 DrawBatch::WorldToScreen(Vec3 w) const {
    return {screenCenter_.x + (w.x - cameraPos_.x) * pixelsPerUnit_,
            screenCenter_.y - (w.y - cameraPos_.y) * pixelsPerUnit_};
}

ScreenMapping DrawBatch::MappingOf(const Transform& t) const {
    Vec3 o = t.TransformPoint({0, 0, 0});
    auto axis = [&](Vec3 unit) {
        Vec3 d = t.TransformPoint(unit) - o;
        return Vec2{d.x * pixelsPerUnit_, -d.y * pixelsPerUnit_};
    };
    return {WorldToScreen(o), axis({1, 0, 0}), axis({0, 1, 0}), axis({0, 0, 1})};
}

bool DrawBatch::Visible(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) const {
    // Collapsed triangles (a trail's old quads, zeroed indices) and ones wholly off screen
    // would only cost the rasteriser time.
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-4f) return false;
    float w = screenCenter_.x * 2, h = screenCenter_.y * 2;
    if (a.x < 0 && b.x < 0 && c.x < 0) return false;
    if (a.y < 0 && b.y < 0 && c.y < 0) return false;
    if (a.x > w && b.x > w && c.x > w) return false;
    if (a.y > h && b.y > h && c.y > h) return false;
    return true;
}

void DrawBatch::Use(Texture* texture) {
    SDL_Texture* native = texture ? texture->NativeFor(*device_) : nullptr;
    if (native != current_) {
        Flush();
        current_ = native;
    }
}

void DrawBatch::Flush() {
    if (device_ && !indices_.empty()) {
        SDL_RenderGeometry(
            device_->renderer(), current_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
            static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void DrawBatch::AddMesh(const ScreenMapping& m, const Mesh& mesh, Texture* texture, Color tint) {
    const auto& verts = mesh.vertices();
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    const auto& tris = mesh.triangles();
    if (verts.empty() || tris.size() < 3) return;
    Use(texture);
    int base = static_cast<int>(vertices_.size());
    int count = static_cast<int>(verts.size());
    Color32 tint32 = ToColor32(tint);
    for (size_t i = 0; i < verts.size(); ++i) {
        Color32 c = i < colors.size() ? ToColor32(Multiply(colors[i], tint)) : tint32;
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        // Mesh uv has v = 0 at the bottom of the texture; SDL's at the top.
        vertices_.push_back(MakeVertex(m.Apply(verts[i]), c, Clamp01(t.x), 1 - Clamp01(t.y)));
    }
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (!Visible(vertices_[static_cast<size_t>(base + a)],
                     vertices_[static_cast<size_t>(base + b)],
                     vertices_[static_cast<size_t>(base + c)]))
            continue;
        indices_.push_back(base + a);
        indices_.push_back(base + b);
        indices_.push_back(base + c);
    }
}

void DrawBatch::AddRect(const ScreenMapping& m, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                        Texture* texture, Color tint) {
    Use(texture);
    int base = static_cast<int>(vertices_.size());
    Color32 c = ToColor32(tint);
    vertices_.push_back(MakeVertex(m.Apply({min.x, max.y, 0}), c, uvMin.x, uvMin.y));
    vertices_.push_back(MakeVertex(m.Apply({max.x, max.y, 0}), c, uvMax.x, uvMin.y));
    vertices_.push_back(MakeVertex(m.Apply({max.x, min.y, 0}), c, uvMax.x, uvMax.y));
    vertices_.push_back(MakeVertex(m.Apply({min.x, min.y, 0}), c, uvMin.x, uvMax.y));
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int q : quad) indices_.push_back(base + q);
}

}  // namespace pb
