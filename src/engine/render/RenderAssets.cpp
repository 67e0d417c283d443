/*
 * Turns resource names into textures, sprites and materials, with one map per kind searched before
 * a file is read. Sprites and materials get their pictures through LoadTexture, so a picture named
 * by both is one texture. A texture is handed out while a worker may still be decoding its pixels;
 * the pending result is shared with a list that ReportDecodeFailures polls, so that a late failure
 * still reaches the log.
 */
#include "engine/render/RenderAssets.h"

#include <stdexcept>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/JsonReader.h"

namespace pb {

RenderAssets::RenderAssets(Log& log, const Resources& resources, WorkerPool& workers)
    : log_(log), resources_(resources), workers_(workers) {}

std::shared_ptr<Texture> RenderAssets::LoadTexture(std::string_view name) {
    std::string key(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::optional<std::string> path = resources_.FindFile(name, {".png"});
    if (!path) {
        log_.Error("texture not found: \"" + key + "\"");
        return nullptr;
    }
    // Read and checked here, so a file that is no PNG is an error at once; decoded on a worker.
    std::string error;
    std::optional<std::string> bytes = Resources::ReadFile(*path, &error, kMaxImageFileBytes);
    std::optional<std::pair<int, int>> size;
    if (bytes) {
        // The width and height come from this check, so the texture has its size before its pixels
        // are decoded.
        size = CheckPng(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), &error);
        if (!size) error = "cannot load " + *path + ": " + error;
    }
    // Reached with no size both when the read failed and when the check did; `error` holds the
    // reason.
    if (!size) {
        log_.Error("texture \"" + key + "\" cannot be read: " + error);
        return nullptr;
    }
    // The job owns the file's bytes and a copy of the path, as it may still run after this method
    // has returned. It throws on a bad picture, and the reason is read back later through
    // failure().
    std::shared_ptr<Pending<RgbaImage>> pending =
        workers_.Run([bytes = std::move(*bytes), file = *path]() {
            std::string why;
            std::optional<RgbaImage> image = DecodePng(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &why);
            if (!image) throw std::runtime_error("cannot load " + file + ": " + why);
            return std::move(*image);
        });
    decoding_.push_back({key, pending});
    auto texture =
        std::make_shared<Texture>(size->first, size->second, key, *path, std::move(pending));
    textures_.emplace(std::move(key), texture);
    return texture;
}

void RenderAssets::ReportDecodeFailures() {
    if (decoding_.empty()) return;
    // An entry leaves the list at the first call that finds it done, so its failure is logged
    // once.
    std::erase_if(decoding_, [&](const Decoding& d) {
        if (!d.pending->done()) return false;
        if (std::string failure = d.pending->failure(); !failure.empty())
            log_.Error("texture \"" + d.name + "\" cannot be read: " + failure);
        return true;
    });
}

std::shared_ptr<Sprite> RenderAssets::LoadSprite(std::string_view name) {
    std::string key(name);
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    std::shared_ptr<Texture> texture = LoadTexture(name);
    if (!texture) return nullptr;
    auto sprite = Sprite::FromTexture(std::move(texture));
    sprites_.emplace(std::move(key), sprite);
    return sprite;
}

std::shared_ptr<Material> RenderAssets::LoadMaterial(std::string_view name) {
    std::string key(name);
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;
    std::string resource = "Materials/" + key;
    std::optional<std::string> path = resources_.FindFile(resource, {".json"});
    std::optional<std::string> text = path ? Resources::ReadFile(*path) : std::nullopt;
    if (!text) {
        log_.Error("material not found: \"" + key + "\"");
        return nullptr;
    }
    try {
        JsonReader json = JsonReader::Parse(*text, *path);
        json.ExpectOnlyKeys({"color", "texture"});
        Color color = json.GetColor("color", Color::White());
        std::shared_ptr<Texture> texture;
        if (auto t = json.Maybe("texture")) {
            texture = LoadTexture(t->AsString());
            // A ContentError raised here is caught below, so a material whose texture cannot be
            // loaded is not stored and the caller gets null.
            if (!texture) t->Fail("texture \"" + t->AsString() + "\" cannot be loaded");
        }
        auto material = std::make_shared<Material>(key, color, std::move(texture));
        materials_.emplace(std::move(key), material);
        return material;
    } catch (const ContentError& e) {
        log_.Error(e.what());
        return nullptr;
    }
}

}  // namespace pb
