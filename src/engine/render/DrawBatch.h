#pragma once
// Collects screen-space triangles and hands them to SDL_RenderGeometry, one call per run of
// triangles that share a texture. Its buffers are kept from frame to frame, so steady drawing
// does not allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

struct SDL_Texture;

namespace pb {

class Camera;
class Mesh;
class RenderDevice;
class Texture;
class Transform;

/// Same layout as SDL_Vertex (checked where it is handed to SDL).
struct DrawVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

/// An object's local space to screen pixels (orthographic, so affine).
struct ScreenMapping {
    Vec2 origin, ex, ey, ez;
    Vec2 Apply(Vec3 p) const { return origin + ex * p.x + ey * p.y + ez * p.z; }
};

class DrawBatch {
  public:
    /// Starts a pass through `camera` onto `device`.
    void Begin(RenderDevice& device, const Camera& camera);
    /// Sends what is pending; ends the pass.
    void End();

    /// World point to screen pixels through the pass's camera.
    Vec2 WorldToScreen(Vec3 world) const;
    /// The mapping of `transform`'s local space for the pass's camera.
    ScreenMapping MappingOf(const Transform& transform) const;

    /// The mesh's triangles; colours are the vertex colours (white when absent) × `tint`.
    void AddMesh(const ScreenMapping& m, const Mesh& mesh, Texture* texture, Color tint);
    /// A rectangle from local `min` to `max` (z 0) showing `uvMin`..`uvMax` of the texture,
    /// where v = 0 is the texture's top row.
    void AddRect(const ScreenMapping& m, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                 Texture* texture, Color tint);

    /// SDL_RenderGeometry calls made since Begin (for tests and measurements).
    int drawCalls() const { return drawCalls_; }

  private:
    static bool AxisAligned(const ScreenMapping& m);
    /// Software renderer: the texture from uv0 at screen point p0 to uv1 at p1 as one copy,
    /// after what is pending. False on other renderers.
    bool BlitRect(Texture& texture, Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color32 tint);
    /// BlitRect for the mesh whose screen vertices were appended from `base`, when it is a
    /// plain textured rectangle (then its vertices are taken back).
    bool BlitMeshRect(Texture& texture, int base, std::span<const int> triangles);
    void Use(Texture* texture);
    bool Visible(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) const;
    /// Draws what is pending and empties the batch.
    void Flush();
    /// Draws what is pending.
    void Send();
    /// Software renderer: the pending triangles of a translucent picture drawn by way of the
    /// device's scratch target. False (nothing drawn) when they do not qualify.
    bool DrawThroughScratch();

    RenderDevice* device_ = nullptr;
    SDL_Texture* current_ = nullptr;
    Texture* currentTexture_ = nullptr;
    Vec2 cameraPos_{};
    Vec2 screenCenter_{};
    float pixelsPerUnit_ = 1;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> reordered_;
    int drawCalls_ = 0;
};

}  // namespace pb
