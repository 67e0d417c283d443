#include "engine/render/SoftwareBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace pb {

bool SoftwareBlit::Draw(RenderDevice& device, Texture& texture, Vec2 p0, Vec2 p1, Vec2 uv0,
                        Vec2 uv1, Color32 tint) {
    if (!device.software()) return false;
    if (tint.a == 0) return true;
    // Left-to-right and top-to-bottom on screen; a texture span that runs the other way is a
    // mirror, kept in the key.
    if (p1.x < p0.x) {
        std::swap(p0.x, p1.x);
        std::swap(uv0.x, uv1.x);
    }
    if (p1.y < p0.y) {
        std::swap(p0.y, p1.y);
        std::swap(uv0.y, uv1.y);
    }
    // The pixels whose centres lie inside, as the triangle filler covers them. A rectangle
    // moving by fractions of a pixel takes one of two sizes, each kept as a copy.
    long x = std::lround(p0.x), y = std::lround(p0.y);
    long w = std::lround(p1.x) - x, h = std::lround(p1.y) - y;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return true;
    const long sw = device.width(), sh = device.height();
    long vx0 = std::max(x, 0L), vy0 = std::max(y, 0L);
    long vx1 = std::min(x + w, sw), vy1 = std::min(y + h, sh);
    if (vx1 <= vx0 || vy1 <= vy0) return true;

    ScaledCopyKey key;
    key.u0 = uv0.x;
    key.v0 = uv0.y;
    key.u1 = uv1.x;
    key.v1 = uv1.y;
    key.width = static_cast<int>(w);
    key.height = static_cast<int>(h);
    key.point = texture.filterMode() == FilterMode::Point;
    key.tint = tint;
    // A picture larger than the screen is made for its visible part only (a backdrop);
    // smaller ones whole, so that moving them does not make a new one.
    if (w * h > sw * sh) {
        key.clipX = static_cast<int>(vx0 - x);
        key.clipY = static_cast<int>(vy0 - y);
        key.clipW = static_cast<int>(vx1 - vx0);
        key.clipH = static_cast<int>(vy1 - vy0);
        x = vx0;
        y = vy0;
    } else {
        key.clipW = key.width;
        key.clipH = key.height;
    }
    ScaledCopies::Copy copy = texture.ScaledFor(device, key);
    if (!copy.texture) return true;
    // The tint is in the copy's pixels. SDL rebuilds the blitter only when the mode changes,
    // which a storage slot keeps as long as it holds opaque (or translucent) pictures.
    SDL_SetTextureBlendMode(copy.texture, copy.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect src{0, 0, key.clipW, key.clipH};
    SDL_Rect dst{static_cast<int>(x), static_cast<int>(y), key.clipW, key.clipH};
    SDL_RenderCopy(device.renderer(), copy.texture, &src, &dst);
    return true;
}

}  // namespace pb
