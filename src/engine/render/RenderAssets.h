#pragma once
// Textures, sprites and materials loaded from the resource store, one shared object per
// name for the engine's lifetime: a theme that changes a material by name changes it for
// every renderer, in every scene, that names it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/WorkerPool.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace pb {

class Log;
class Resources;

class RenderAssets {
  public:
    /// Pictures are decoded by `workers`, which must outlive this.
    RenderAssets(Log& log, const Resources& resources, WorkerPool& workers);

    /// "Textures/ball" → Textures/ball.png. Null, with an error line, when the file is
    /// missing, refused or not a PNG; later calls for the same name try again. The pixels are
    /// decoded on a worker thread (a picture whose data then fail to decode is reported by
    /// ReportDecodeFailures and draws nothing).
    std::shared_ptr<Texture> LoadTexture(std::string_view name);
    /// Writes an error line for every picture whose decode has failed since the last call.
    /// Cheap once every picture is decoded; the engine calls it every frame.
    void ReportDecodeFailures();
    /// Whether pictures were still being decoded at the last ReportDecodeFailures.
    bool decoding() const { return !decoding_.empty(); }
    /// The whole texture as a sprite: centre pivot, 100 pixels a unit.
    std::shared_ptr<Sprite> LoadSprite(std::string_view name);
    /// "Grass" → Materials/Grass.json: { "color": ..., "texture": "Textures/grass" }.
    std::shared_ptr<Material> LoadMaterial(std::string_view name);

  private:
    struct Decoding {
        std::string name;
        std::shared_ptr<Pending<RgbaImage>> pending;
    };

    Log& log_;
    const Resources& resources_;
    WorkerPool& workers_;
    std::vector<Decoding> decoding_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace pb
