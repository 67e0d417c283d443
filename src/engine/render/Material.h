#pragma once
// How a mesh is coloured: a colour multiplied with a main texture. Materials loaded by name
// are one shared object per name (RenderAssets), so changing one recolours every renderer
// that uses it.

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace pb {

class Material {
  public:
    /// The texture property that holds the main texture.
    static constexpr std::string_view kMainTex = "_MainTex";

    explicit Material(std::string name = {}, Color color = Color::White(),
                      std::shared_ptr<Texture> mainTexture = nullptr);

    const std::string& name() const { return name_; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    /// Null: the colour alone.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

    /// Texture properties by name; only kMainTex exists. False (nothing set) for any other.
    bool SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;

  private:
    std::string name_;
    Color color_;
    std::shared_ptr<Texture> mainTexture_;
};

}  // namespace pb
