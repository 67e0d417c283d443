/*
 * Builds a material from a name, a colour and a shared texture, and maps the one known property
 * name to that texture; any other name reads as null.
 */
#include "engine/render/Material.h"

namespace pb {

Material::Material(std::string name, Color color, std::shared_ptr<Texture> mainTexture)
    : name_(std::move(name)), color_(color), mainTexture_(std::move(mainTexture)) {}

bool Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    if (property != kMainTex) return false;
    mainTexture_ = std::move(texture);
    return true;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    return property == kMainTex ? mainTexture_ : nullptr;
}

}  // namespace pb
