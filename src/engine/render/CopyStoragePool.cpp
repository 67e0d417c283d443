#include "engine/render/CopyStoragePool.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace pb {

namespace {

/// What the game's screens draw at once, in storage sizes for a 1280 x 720 screen (sizes
/// scale with the screen's height): its pictures at the two sizes a moving one rounds to,
/// tinted copies beside plain ones, texts and their shadows, a zooming text's steps.
struct PlanRow {
    int width, height, count;
    bool opaque;  ///< for copies without transparent pixels (drawn without blending)
};
constexpr PlanRow kPlan[] = {
    {16, 32, 2, false},   {48, 32, 1, false},   {48, 48, 3, false},    {96, 48, 1, false},
    {96, 48, 2, true},    {128, 48, 4, false},  {64, 128, 4, false},   {128, 128, 6, false},
    {96, 192, 1, false},  {192, 192, 1, false}, {384, 96, 3, false},   {768, 96, 4, false},
    {768, 128, 4, false}, {768, 192, 4, false}, {1024, 192, 6, false}, {1280, 720, 2, true},
};
constexpr int kPlanScreenHeight = 720;

}  // namespace

CopyStoragePool::CopyStoragePool() { storages_.reserve(kMaxStorages); }

int CopyStoragePool::StepSize(int side, int screenSide) {
    int size = side;
    bool stepped = false;
    for (int step : kSteps)
        if (side <= step) {
            size = step;
            stepped = true;
            break;
        }
    if (!stepped) {
        constexpr int last = kSteps[std::size(kSteps) - 1];
        size = (side + last - 1) / last * last;
    }
    // A copy no larger than the screen never needs more than the screen.
    if (side <= screenSide) size = std::min(size, screenSide);
    return size;
}

SDL_Texture* CopyStoragePool::Make(SDL_Renderer* renderer, int w, int h, bool opaque) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    // The copies are drawn unmodulated onto the screen, blending unless opaque. SDL builds
    // (allocating) the blitter on a texture's first draw onto a target and keeps it while the
    // blend mode stays, so one pixel is drawn now, changing nothing: a transparent one (SDL
    // clears new textures) blended, or the screen's own pixel copied. A copy made later in
    // this storage then draws without allocating.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (target) SDL_SetRenderTarget(renderer, nullptr);
    const SDL_Rect pixel{0, 0, 1, 1};
    if (opaque) {
        std::uint32_t screen = 0;
        if (SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_ARGB8888, &screen, 4) == 0)
            SDL_UpdateTexture(texture, &pixel, &screen, 4);
    }
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer, texture, &pixel, &pixel);
    if (target) SDL_SetRenderTarget(renderer, target);
    return texture;
}

void CopyStoragePool::Reserve(SDL_Renderer* renderer, int screenW, int screenH) {
    if (!renderer || screenW <= 0 || screenH <= 0) return;
    reserved_ = true;
    screenW_ = screenW;
    screenH_ = screenH;
    const float scale = static_cast<float>(screenH) / static_cast<float>(kPlanScreenHeight);
    auto scaled = [&](int side, int screenSide) {
        return StepSize(std::max(1, static_cast<int>(static_cast<float>(side) * scale)),
                        screenSide);
    };
    // The plan in this screen's sizes (rows may fall on one size), less what was made
    // already for the first frame's copies.
    std::array<PlanRow, std::size(kPlan)> wanted{};
    std::size_t kinds = 0;
    for (const PlanRow& row : kPlan) {
        const PlanRow sized{scaled(row.width, screenW), scaled(row.height, screenH), row.count,
                            row.opaque};
        auto same = [&](const PlanRow& w) {
            return w.width == sized.width && w.height == sized.height && w.opaque == sized.opaque;
        };
        auto* found = std::find_if(wanted.begin(), wanted.begin() + kinds, same);
        if (found == wanted.begin() + kinds) {
            wanted[kinds++] = sized;
        } else {
            found->count += sized.count;
        }
    }
    for (std::size_t k = 0; k < kinds; ++k) {
        const PlanRow& row = wanted[k];
        int have = 0;
        for (const Storage& s : storages_) {
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(s.texture, &mode);
            have += s.width == row.width && s.height == row.height &&
                    (mode == SDL_BLENDMODE_NONE) == row.opaque;
        }
        for (int i = have; i < row.count && storages_.size() < kMaxStorages; ++i) {
            SDL_Texture* texture = Make(renderer, row.width, row.height, row.opaque);
            if (!texture) return;
            storages_.push_back({texture, row.width, row.height, 0, 0});
        }
    }
}

CopyStoragePool::Lent CopyStoragePool::Take(SDL_Renderer* renderer, int w, int h,
                                            std::uint64_t frame, bool opaque) {
    auto area = [](const Storage& s) { return static_cast<long long>(s.width) * s.height; };
    const SDL_BlendMode wanted = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // Best first: free in the wanted mode, reclaimed in it, free in the other, reclaimed in it.
    std::array<Storage*, 4> best{};
    for (Storage& s : storages_) {
        if (s.width < w || s.height < h) continue;
        const bool free = s.lease == 0;
        if (!free && s.lastFrame + 1 >= frame) continue;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(s.texture, &mode);
        const std::size_t rank = (mode == wanted ? 0 : 2) + (free ? 0 : 1);
        Storage*& b = best[rank];
        if (!b || area(s) < area(*b) || (area(s) == area(*b) && s.lastFrame < b->lastFrame)) b = &s;
    }
    Storage* chosen = nullptr;
    for (Storage* b : best)
        if (b) {
            chosen = b;
            break;
        }
    if (chosen && chosen->lease != 0) {
        --lent_;
        ++reclaimed_;
    }
    if (!chosen) {
        int sw = screenW_, sh = screenH_;
        if (sw <= 0 || sh <= 0) SDL_GetRendererOutputSize(renderer, &sw, &sh);
        const int cw = StepSize(w, sw), ch = StepSize(h, sh);
        SDL_Texture* texture = Make(renderer, cw, ch, opaque);
        if (!texture) return {};
        if (reserved_) ++madeInPlay_;
        storages_.push_back({texture, cw, ch, 0, 0});
        chosen = &storages_.back();
    }
    chosen->lease = nextLease_++;
    chosen->lastFrame = frame;
    ++lent_;
    return {chosen->texture, chosen->width, chosen->height,
            static_cast<int>(chosen - storages_.data()), chosen->lease};
}

void CopyStoragePool::Give(int index, std::uint64_t lease) {
    if (!Holds(index, lease) || lease == 0) return;
    storages_[static_cast<std::size_t>(index)].lease = 0;
    --lent_;
}

void CopyStoragePool::Forget() {
    storages_.clear();
    reserved_ = false;
    lent_ = 0;
    madeInPlay_ = 0;
}

std::int64_t CopyStoragePool::bytes() const {
    std::int64_t total = 0;
    for (const Storage& s : storages_) total += static_cast<std::int64_t>(s.width) * s.height * 4;
    return total;
}

}  // namespace pb
