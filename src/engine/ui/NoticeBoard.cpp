/*
 * Keeps one timed message and draws it as text on a dark, translucent box. Show stores the text
 * and restarts the clock, Advance runs it down, and Render draws whatever is left. An empty text_
 * is the mark for "nothing to show" that both Advance and Render test.
 */
#include "engine/ui/NoticeBoard.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextRenderer.h"

namespace pb {

void NoticeBoard::Show(std::string text) {
    text_ = std::move(text);
    left_ = kShowSeconds;
    ++shown_;
}

void NoticeBoard::Advance(float seconds) {
    if (text_.empty()) return;
    left_ -= seconds;
    if (left_ <= 0) text_.clear();
}

void NoticeBoard::Render(RenderDevice& device, TextRenderer& text) {
    if (text_.empty()) return;
    int w = device.width(), h = device.height();
    // Readable on a phone held upright and on a wide window alike.
    int px = std::clamp(std::min(w, h) / 22, 12, 48);
    TextImage image = text.Get(text_, px);
    if (!image.texture) return;
    // Never wider than the screen: a long line is scaled down rather than cut.
    float scale =
        std::min(1.0f, 0.9f * static_cast<float>(w) / static_cast<float>(image.width + px));
    float tw = static_cast<float>(image.width) * scale;
    float th = static_cast<float>(image.height) * scale;
    // The padding shrinks with the text, so the box is (image.width + px) * scale wide. On a 1000
    // pixel screen, text 1160 wide at px 40 gets scale 900 / 1200 = 0.75 and a box of 870 + 30 =
    // 900.
    float pad = static_cast<float>(px) * 0.5f * scale;
    SDL_FRect box{(static_cast<float>(w) - tw) / 2 - pad, static_cast<float>(h) * 0.9f - th - pad,
                  tw + 2 * pad, th + 2 * pad};
    DrawList& list = device.drawList();
    list.Add(DrawList::Op::Notice);
    list.AddTexture(image.texture.get());
    SDL_FRect dst{box.x + pad, box.y + pad, tw, th};
    list.Add(box);
    list.Add(dst);
    // The draw list has its record by now; a probing device gets that and no SDL calls.
    if (device.probing()) return;
    SDL_Texture* native = image.texture->NativeFor(device);
    if (!native) return;
    SDL_Renderer* r = device.renderer();
    if (SDL_Texture* flat = device.flatTexture()) {
        // The GPU's one shader program (RenderDevice::flatTexture).
        SDL_SetTextureColorMod(flat, 20, 20, 28);
        SDL_SetTextureAlphaMod(flat, 215);
        SDL_RenderCopyF(r, flat, nullptr, &box);
        // SDL keeps these mods on the texture, so they are put back before anything else draws
        // with it.
        SDL_SetTextureColorMod(flat, 255, 255, 255);
        SDL_SetTextureAlphaMod(flat, 255);
    } else {
        // Without blending SDL would ignore the alpha of 215 and fill the box solid.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 20, 20, 28, 215);
        SDL_RenderFillRectF(r, &box);
    }
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    SDL_RenderCopyF(r, native, nullptr, &dst);
}

}  // namespace pb
