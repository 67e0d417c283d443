#pragma once
// Every image of the game as a recipe: a resource name below Textures/, what shows it, its
// pixel size, and the function that draws it (and for some, its vector picture too).

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace pb::gentextures {

struct TextureRecipe {
    std::string name;
    std::string use;
    int width;
    int height;
    /// Drawing units across the width; the recipe draws in these.
    float units;
    std::function<void(Canvas&)> draw;
    /// Also written as <name>.layers.json, the vector picture the game redraws at the
    /// screen's size.
    bool layers = false;
};

/// All recipes, in the order of the generated list.
std::vector<TextureRecipe> TextureBook();

}  // namespace pb::gentextures
