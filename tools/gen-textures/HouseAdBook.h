#pragma once
// The pictures of the house ads (assets/Resources/HouseAds): each of the game's themes
// advertised with its landscape, drawn larger than the sky texture for the full-screen ads.

#include <vector>

#include "TextureBook.h"

namespace pb::gentextures {

/// All house-ad pictures; names are below HouseAds/.
std::vector<TextureRecipe> HouseAdBook();

}  // namespace pb::gentextures
