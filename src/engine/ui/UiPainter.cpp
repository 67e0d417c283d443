/*
 * Records UI triangles and clip changes in the device's draw list and, unless the device is
 * probing, issues them to SDL. Each mesh goes through Triangles, which tries a blit for textured
 * upright rectangles and otherwise transforms the vertices on the CPU for SDL_RenderGeometry.
 * Calls belong between Begin and End, which set and clear the device; outside that pair Triangles
 * draws nothing and SetClip only stores its value.
 */
#include "engine/ui/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareBlit.h"
#include "engine/render/Texture.h"

namespace pb {

namespace {
std::uint8_t Byte(float v) {
    // Clamps to 0..255 and rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}
}  // namespace

void UiPainter::Begin(RenderDevice& device, TextRenderer& text) {
    device_ = &device;
    text_ = &text;
    drawCalls_ = 0;
    // This has to follow the device_ assignment, because SetClip returns before reaching SDL while
    // there is no device.
    SetClip(std::nullopt);
}

void UiPainter::End() {
    // The clip is lifted while device_ is still set; after the reset below, SDL would keep the
    // last clip rectangle.
    SetClip(std::nullopt);
    device_ = nullptr;
    text_ = nullptr;
}

void UiPainter::Triangles(const UiAffine& toScreen, std::span<const UiVertex> vertices,
                          std::span<const int> indices, Texture* texture, Color color) {
    if (!device_ || vertices.empty() || indices.empty() || color.a <= 0) return;
    DrawList& list = device_->drawList();
    list.Add(DrawList::Op::UiTriangles);
    list.AddTexture(texture);
    list.Add(color);
    list.Add(toScreen);
    list.AddSpan(vertices);
    list.AddSpan(indices);
    // A probing device gets the full record and the count, but nothing reaches SDL.
    if (device_->probing()) {
        ++drawCalls_;
        return;
    }
    if (texture && IsRectQuad(vertices, indices)) {
        const UiVertex& a = vertices[0];
        const UiVertex& c = vertices[2];
        UiRect rect{a.position.x, a.position.y, c.position.x - a.position.x,
                    c.position.y - a.position.y};
        UiRect uv{a.uv.x, a.uv.y, c.uv.x - a.uv.x, c.uv.y - a.uv.y};
        // True means the rectangle is dealt with, even if nothing was visible; false falls through
        // to the triangle path.
        if (BlitRect(toScreen, rect, uv, *texture, color)) return;
    }
    SDL_Texture* native = nullptr;
    if (texture) {
        native = texture->NativeFor(*device_);
        // A texture without a native handle skips the mesh; going on would reach the flat-texture
        // fallback below and paint a solid shape instead.
        if (!native) return;
    }
    // These checks guard the reinterpret_cast below: a ScreenVertex that differs from SDL_Vertex
    // in size or in these offsets stops the build.
    static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));
    std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    vertices_.clear();
    // Room for the larger meshes to come, so a new one seldom grows the buffer mid-play.
    if (vertices_.capacity() < vertices.size())
        vertices_.reserve(std::max<size_t>(kMinVertices, 2 * vertices.size()));
    for (const UiVertex& v : vertices) {
        Vec2 p = toScreen.Apply(v.position);
        vertices_.push_back({p.x, p.y, r, g, b, a, v.uv.x, v.uv.y});
    }
    if (!native) native = device_->flatTexture();
    SDL_RenderGeometry(
        device_->renderer(), native, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
        static_cast<int>(vertices_.size()), indices.data(), static_cast<int>(indices.size()));
    ++drawCalls_;
}

bool UiPainter::IsRectQuad(std::span<const UiVertex> v, std::span<const int> indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    // The four-iterator std::equal compares lengths too, so a longer or shorter index list is
    // rejected.
    if (v.size() != 4 || !std::equal(indices.begin(), indices.end(), kQuad, kQuad + 6))
        return false;
    // Corners 1 and 3 must each share one coordinate with corner 0 and the other with corner 2.
    // The texture coordinates must do the same, since a quarter-turned image cannot be expressed
    // by the flips in BlitRect.
    return v[1].position.x == v[2].position.x && v[1].position.y == v[0].position.y &&
           v[3].position.x == v[0].position.x && v[3].position.y == v[2].position.y &&
           v[1].uv.x == v[2].uv.x && v[1].uv.y == v[0].uv.y && v[3].uv.x == v[0].uv.x &&
           v[3].uv.y == v[2].uv.y;
}

bool UiPainter::BlitRect(const UiAffine& toScreen, const UiRect& rect, const UiRect& uv,
                         Texture& texture, Color color) {
    // Only rectangles that stay axis-aligned on screen can be blitted.
    constexpr float kSkew = 1e-6f;
    if (std::fabs(toScreen.b) > kSkew || std::fabs(toScreen.c) > kSkew) return false;
    Vec2 p0 = toScreen.Apply({rect.x, rect.y});
    Vec2 p1 = toScreen.Apply({rect.x + rect.width, rect.y + rect.height});
    if (SoftwareBlit::Draw(*device_, texture, p0, p1, {uv.x, uv.y},
                           {uv.x + uv.width, uv.y + uv.height},
                           {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)})) {
        ++drawCalls_;
        return true;
    }
    // Pixels are multiplied by the whole texture's size, not by the part shown. 1920 pixels across
    // 256 texels give 491520 and stay with triangles; across 512 texels they give 983040 and are
    // blitted. One axis over the limit is enough.
    float w = std::fabs(p1.x - p0.x), h = std::fabs(p1.y - p0.y);
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    if (w * tw <= kMaxGeometrySpan && h * th <= kMaxGeometrySpan) return false;

    SDL_Texture* native = texture.NativeFor(*device_);
    if (!native) return true;
    // Texture coordinate (u, v) of the rectangle's min corner lands at p0; a span that runs
    // against the screen axis is a flip.
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    // For an element that is upright on screen p1.y lies above p0.y, so v running from 1 down to 0
    // needs no flip, while v running from 0 up to 1 needs a vertical one.
    int flip = SDL_FLIP_NONE;
    if ((p1.x < p0.x) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((p1.y < p0.y) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
    SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * tw)),
                 static_cast<int>(std::lround(std::min(v0, v1) * th)), 0, 0};
    // Both edges are rounded before subtracting, so neighbouring pieces of a texture meet on the
    // same texel: u from 0.25 to 0.5 of 256 texels gives x 64 and width 64.
    src.w = static_cast<int>(std::lround(std::max(u0, u1) * tw)) - src.x;
    src.h = static_cast<int>(std::lround(std::max(v0, v1) * th)) - src.y;
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), w, h};
    SDL_SetTextureColorMod(native, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(native, Byte(color.a));
    SDL_RenderCopyExF(device_->renderer(), native, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    // Colour and alpha modulation stay on the SDL texture, so without this reset later draws of it
    // would inherit the tint.
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    ++drawCalls_;
    return true;
}

void UiPainter::Rect(const UiAffine& toScreen, const UiRect& rect, const UiRect& uv,
                     Texture* texture, Color color) {
    const UiVertex quad[4] = {
        {{rect.x, rect.y}, {uv.x, uv.y}},
        {{rect.x + rect.width, rect.y}, {uv.x + uv.width, uv.y}},
        {{rect.x + rect.width, rect.y + rect.height}, {uv.x + uv.width, uv.y + uv.height}},
        {{rect.x, rect.y + rect.height}, {uv.x, uv.y + uv.height}},
    };
    // The corner and index order must match what IsRectQuad accepts, or large rectangles would no
    // longer reach the blit.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Triangles(toScreen, quad, kQuad, texture, color);
}

void UiPainter::SetClip(const std::optional<UiRect>& screenRect) {
    clip_ = screenRect;
    if (!device_) return;
    DrawList& list = device_->drawList();
    list.Add(DrawList::Op::UiClip);
    // A negative size marks "no clip" in the draw list, which keeps it distinct from the
    // zero-sized rectangle an empty intersection yields.
    const UiRect none{0, 0, -1, -1};
    list.Add(screenRect.value_or(none));
    if (device_->probing()) return;
    if (!screenRect) {
        SDL_RenderSetClipRect(device_->renderer(), nullptr);
        return;
    }
    // An empty clip must still clip everything; SDL takes a 0x0 rectangle as "none".
    int x0 = static_cast<int>(std::floor(screenRect->x)),
        y0 = static_cast<int>(std::floor(screenRect->y));
    int x1 = static_cast<int>(std::ceil(screenRect->x + screenRect->width));
    int y1 = static_cast<int>(std::ceil(screenRect->y + screenRect->height));
    SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // Width 0 at x 10 gives x0 = x1 = 10; the clip then becomes a single pixel outside the target.
    if (x1 <= x0 || y1 <= y0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(device_->renderer(), &r);
}

}  // namespace pb
