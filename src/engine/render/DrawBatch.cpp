#include "engine/render/DrawBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareBlit.h"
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

bool SameColor(const DrawVertex& a, const DrawVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Texture coordinates may be off by rounding in content files (1/6 written as 0.1667).
constexpr float kUvSlack = 1e-3f;
// Screen positions of the software renderer are whole pixels; sub-pixel skew is no skew.
constexpr float kSkewSlack = 1e-3f;
}  // namespace

void DrawBatch::Begin(RenderDevice& device, const Camera& camera) {
    device_ = &device;
    current_ = nullptr;
    currentTexture_ = nullptr;
    vertices_.clear();
    indices_.clear();
    drawCalls_ = 0;
    Vec3 p = camera.transform().position();
    cameraPos_ = p.xy();
    float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
    screenCenter_ = {w * 0.5f, h * 0.5f};
    pixelsPerUnit_ = h / (2 * camera.orthographicSize());
    DrawList& list = device.drawList();
    list.Add(DrawList::Op::Pass);
    const float pass[5] = {cameraPos_.x, cameraPos_.y, screenCenter_.x, screenCenter_.y,
                           pixelsPerUnit_};
    list.Add(pass);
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
    currentTexture_ = native ? texture : nullptr;
}

void DrawBatch::Flush() {
    if (device_ && !indices_.empty()) {
        Send();
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void DrawBatch::Send() {
    SDL_Renderer* renderer = device_->renderer();
    const bool software = device_->software();
    const bool fullAlpha = std::all_of(vertices_.begin(), vertices_.end(),
                                       [](const DrawVertex& v) { return v.a == 255; });
    // The software renderer blends a flat triangle through a temporary surface of its
    // bounds, allocated on every draw, so opaque ones are filled in place (blending off).
    // Within one call it also fills two triangles that look like a rectangle as a blended
    // rectangle and leaves blending on for the rest of the call: opaque flat triangles go
    // two at a time, so nothing follows such a pair.
    const bool opaqueFlat = !current_ && software && fullAlpha;
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(vertices_.data());
    const int vertexCount = static_cast<int>(vertices_.size());
    const int indexCount = static_cast<int>(indices_.size());
    if (opaqueFlat) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        for (int i = 0; i < indexCount; i += 6)
            SDL_RenderGeometry(renderer, nullptr, vertices, vertexCount, indices_.data() + i,
                               std::min(6, indexCount - i));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    } else if (current_ && software) {
        // Its triangles take the nearest texel; so do, here, the pairs of them it draws as
        // stretched rectangles (filtered, it stretches those through temporary surfaces).
        SDL_SetTextureScaleMode(current_, SDL_ScaleModeNearest);
        if (fullAlpha && currentTexture_->opaque()) {
            // Blending an opaque picture at full alpha is replacing: no temporary surfaces.
            currentTexture_->NativeFor(*device_, false);
            SDL_RenderGeometry(renderer, current_, vertices, vertexCount, indices_.data(),
                               indexCount);
            currentTexture_->NativeFor(*device_, true);
        } else if (!DrawThroughScratch()) {
            SDL_RenderGeometry(renderer, current_, vertices, vertexCount, indices_.data(),
                               indexCount);
        }
        SDL_SetTextureScaleMode(current_, currentTexture_->filterMode() == FilterMode::Point
                                              ? SDL_ScaleModeNearest
                                              : SDL_ScaleModeLinear);
    } else {
        SDL_Texture* texture = current_ ? current_ : device_->flatTexture();
        SDL_RenderGeometry(renderer, texture, vertices, vertexCount, indices_.data(), indexCount);
    }
}

namespace {

/// Whether the interiors of two screen triangles overlap by more than `slack` pixels along
/// every separating direction (their edges' normals).
bool TrianglesOverlap(const DrawVertex* a[3], const DrawVertex* b[3], float slack) {
    for (const DrawVertex** t : {a, b}) {
        for (int e = 0; e < 3; ++e) {
            const DrawVertex& p = *t[e];
            const DrawVertex& q = *t[(e + 1) % 3];
            float nx = q.y - p.y, ny = p.x - q.x;
            float len = std::sqrt(nx * nx + ny * ny);
            if (len < 1e-6f) continue;
            nx /= len;
            ny /= len;
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (int k = 0; k < 3; ++k) {
                float da = a[k]->x * nx + a[k]->y * ny, db = b[k]->x * nx + b[k]->y * ny;
                amin = std::min(amin, da);
                amax = std::max(amax, da);
                bmin = std::min(bmin, db);
                bmax = std::max(bmax, db);
            }
            if (amax - bmin <= slack || bmax - amin <= slack) return false;
        }
    }
    return true;
}

}  // namespace

bool DrawBatch::DrawThroughScratch() {
    // A translucent picture's triangles are blended through a temporary surface each, so they
    // are copied (blending off) onto a cleared scratch target and that is blended onto the
    // screen in one piece: the same pixels when no two triangles overlap.
    constexpr int kMaxTriangles = 256;
    const int triangles = static_cast<int>(indices_.size() / 3);
    if (triangles > kMaxTriangles) return false;
    for (const DrawVertex& v : vertices_)
        if (v.r != 255 || v.g != 255 || v.b != 255 || v.a != 255) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i : indices_) {
        const DrawVertex& v = vertices_[static_cast<size_t>(i)];
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    for (int i = 0; i < triangles; ++i) {
        const DrawVertex* a[3];
        for (int k = 0; k < 3; ++k) a[k] = &vertices_[static_cast<size_t>(indices_[3 * i + k])];
        for (int j = i + 1; j < triangles; ++j) {
            const DrawVertex* b[3];
            for (int k = 0; k < 3; ++k) b[k] = &vertices_[static_cast<size_t>(indices_[3 * j + k])];
            if (TrianglesOverlap(a, b, 0.5f)) return false;
        }
    }
    SDL_Texture* scratch = device_->scratchTarget();
    if (!scratch) return false;
    const int sw = device_->width(), sh = device_->height();
    SDL_Rect area;
    area.x = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, sw);
    area.y = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, sh);
    area.w = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, sw) - area.x;
    area.h = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, sh) - area.y;
    if (area.w <= 0 || area.h <= 0) return true;
    SDL_Renderer* renderer = device_->renderer();
    if (SDL_SetRenderTarget(renderer, scratch) != 0) return false;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &area);
    // SDL draws two triangles in a row that make a rectangle as a stretched copy, flipped
    // through temporary surfaces when its texture runs against the screen: every other
    // triangle first, then the rest, keeps the halves of a quad apart (the order does not
    // matter, as none overlap).
    reordered_.clear();
    reordered_.reserve(3 * kMaxTriangles);  // once: never more than that
    for (int pass = 0; pass < 2; ++pass)
        for (int i = pass; i < triangles; i += 2)
            reordered_.insert(reordered_.end(), indices_.begin() + 3 * i,
                              indices_.begin() + 3 * i + 3);
    currentTexture_->NativeFor(*device_, false);
    SDL_RenderGeometry(renderer, current_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       static_cast<int>(vertices_.size()), reordered_.data(),
                       static_cast<int>(reordered_.size()));
    currentTexture_->NativeFor(*device_, true);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer, scratch, &area, &area);
    return true;
}

bool DrawBatch::BlitRect(Texture& texture, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color32 tint) {
    if (!device_->software()) return false;
    Flush();
    ++drawCalls_;
    return SoftwareBlit::Draw(*device_, texture, p0, p1, uv0, uv1, tint);
}

bool DrawBatch::BlitMeshRect(Texture& texture, int base, std::span<const int> triangles) {
    // The mesh must cover exactly its screen bounds with one colour, its texture coordinates
    // running along the screen axes: then it draws as one picture (a backdrop quad split
    // into many triangles, for example).
    const std::span<const DrawVertex> v(vertices_.data() + base,
                                        vertices_.size() - static_cast<size_t>(base));
    if (v.size() < 4 || triangles.size() < 6) return false;
    size_t left = 0, right = 0, top = 0, bottom = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!SameColor(v[i], v[0])) return false;
        if (v[i].x < v[left].x) left = i;
        if (v[i].x > v[right].x) right = i;
        if (v[i].y < v[top].y) top = i;
        if (v[i].y > v[bottom].y) bottom = i;
    }
    float x0 = v[left].x, x1 = v[right].x, y0 = v[top].y, y1 = v[bottom].y;
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    // u = u0 + (x - x0) * su, v = v0 + (y - y0) * sv at every vertex.
    float u0 = v[left].u, sU = (v[right].u - u0) / (x1 - x0);
    float v0 = v[top].v, sV = (v[bottom].v - v0) / (y1 - y0);
    for (const DrawVertex& p : v) {
        if (std::fabs(u0 + (p.x - x0) * sU - p.u) > kUvSlack) return false;
        if (std::fabs(v0 + (p.y - y0) * sV - p.v) > kUvSlack) return false;
    }
    double covered = 0;
    const int count = static_cast<int>(v.size());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) return false;
        const DrawVertex &pa = v[static_cast<size_t>(a)], &pb = v[static_cast<size_t>(b)],
                         &pc = v[static_cast<size_t>(c)];
        covered += std::fabs(static_cast<double>((pb.x - pa.x) * (pc.y - pa.y) -
                                                 (pb.y - pa.y) * (pc.x - pa.x))) /
                   2;
    }
    double area = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    if (std::fabs(covered - area) > area * 1e-3) return false;
    Color32 tint{v[0].r, v[0].g, v[0].b, v[0].a};
    vertices_.resize(static_cast<size_t>(base));
    return BlitRect(texture, {x0, y0}, {x1, y1}, {u0, v0},
                    {u0 + (x1 - x0) * sU, v0 + (y1 - y0) * sV}, tint);
}

void DrawBatch::AddMesh(const ScreenMapping& m, const Mesh& mesh, Texture* texture, Color tint) {
    // Listed by what is asked for (which decides what is drawn): a probe stops there.
    DrawList& list = device_->drawList();
    list.Add(DrawList::Op::Mesh);
    list.Add(m);
    list.AddMesh(mesh);
    list.AddTexture(texture);
    list.Add(tint);
    if (device_->probing()) return;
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
    if (texture && device_->software() && AxisAligned(m) && BlitMeshRect(*texture, base, tris))
        return;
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

bool DrawBatch::AxisAligned(const ScreenMapping& m) {
    return std::fabs(m.ex.y) < kSkewSlack && std::fabs(m.ey.x) < kSkewSlack;
}

void DrawBatch::AddRect(const ScreenMapping& m, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                        Texture* texture, Color tint) {
    DrawList& list = device_->drawList();
    list.Add(DrawList::Op::Rect);
    list.Add(m);
    const Vec2 corners[4] = {min, max, uvMin, uvMax};
    list.Add(corners);
    list.AddTexture(texture);
    list.Add(tint);
    if (device_->probing()) return;
    if (texture && AxisAligned(m) &&
        BlitRect(*texture, m.Apply({min.x, max.y, 0}), m.Apply({max.x, min.y, 0}), uvMin, uvMax,
                 ToColor32(tint)))
        return;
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
