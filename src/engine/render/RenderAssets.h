#pragma once
// Textures, sprites and materials loaded from the resource store, one shared object per
// name for the engine's lifetime: a theme that changes a material by name changes it for
// every renderer, in every scene, that names it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace pb {

class Log;
class Resources;

class RenderAssets {
  public:
    RenderAssets(Log& log, const Resources& resources);

    /// "Textures/ball" → Textures/ball.png. Null, with an error line, when the file is
    /// missing, refused or not an image; later calls for the same name try again.
    std::shared_ptr<Texture> LoadTexture(std::string_view name);
    /// The whole texture as a sprite: centre pivot, 100 pixels a unit.
    std::shared_ptr<Sprite> LoadSprite(std::string_view name);
    /// "Grass" → Materials/Grass.json: { "color": ..., "texture": "Textures/grass" }.
    std::shared_ptr<Material> LoadMaterial(std::string_view name);

  private:
    Log& log_;
    const Resources& resources_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace pb
