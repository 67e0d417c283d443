#include "engine/render/RenderAssets.h"

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/JsonReader.h"

namespace pb {

RenderAssets::RenderAssets(Log& log, const Resources& resources)
    : log_(log), resources_(resources) {}

std::shared_ptr<Texture> RenderAssets::LoadTexture(std::string_view name) {
    std::string key(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::optional<std::string> path = resources_.FindFile(name, {".png"});
    if (!path) {
        log_.Error("texture not found: \"" + key + "\"");
        return nullptr;
    }
    std::string error;
    std::optional<RgbaImage> image = LoadPng(*path, &error);
    if (!image) {
        log_.Error("texture \"" + key + "\" cannot be read: " + error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(std::move(*image), key, *path);
    textures_.emplace(std::move(key), texture);
    return texture;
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
