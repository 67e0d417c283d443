#include "engine/ui/UiPainter.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace pb {

namespace {
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
}
}  // namespace

void UiPainter::Begin(RenderDevice& device, TextRenderer& text) {
    device_ = &device;
    text_ = &text;
    drawCalls_ = 0;
    SetClip(std::nullopt);
}

void UiPainter::End() {
    SetClip(std::nullopt);
    device_ = nullptr;
    text_ = nullptr;
}

void UiPainter::Triangles(const UiAffine& toScreen, std::span<const UiVertex> vertices,
                          std::span<const int> indices, Texture* texture, Color color) {
    if (!device_ || vertices.empty() || indices.empty() || color.a <= 0) return;
    SDL_Texture* native = nullptr;
    if (texture) {
        native = texture->NativeFor(*device_);
        if (!native) return;
    }
    static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(ScreenVertex, u) == offsetof(SDL_Vertex, tex_coord));
    std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    vertices_.clear();
    for (const UiVertex& v : vertices) {
        Vec2 p = toScreen.Apply(v.position);
        vertices_.push_back({p.x, p.y, r, g, b, a, v.uv.x, v.uv.y});
    }
    SDL_RenderGeometry(
        device_->renderer(), native, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
        static_cast<int>(vertices_.size()), indices.data(), static_cast<int>(indices.size()));
    ++drawCalls_;
}

void UiPainter::Rect(const UiAffine& toScreen, const UiRect& rect, const UiRect& uv,
                     Texture* texture, Color color) {
    const UiVertex quad[4] = {
        {{rect.x, rect.y}, {uv.x, uv.y}},
        {{rect.x + rect.width, rect.y}, {uv.x + uv.width, uv.y}},
        {{rect.x + rect.width, rect.y + rect.height}, {uv.x + uv.width, uv.y + uv.height}},
        {{rect.x, rect.y + rect.height}, {uv.x, uv.y + uv.height}},
    };
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Triangles(toScreen, quad, kQuad, texture, color);
}

void UiPainter::SetClip(const std::optional<UiRect>& screenRect) {
    clip_ = screenRect;
    if (!device_) return;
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
    if (x1 <= x0 || y1 <= y0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(device_->renderer(), &r);
}

}  // namespace pb
