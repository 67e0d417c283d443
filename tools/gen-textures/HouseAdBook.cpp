/*
 * Lists the house-ad pictures as recipes that reuse the backdrop drawing functions, one for each
 * theme.
 */
#include "HouseAdBook.h"

#include "BackdropArt.h"

namespace pb::gentextures {

// At 640 / 120 = 5.33 pixels per unit, 534 rows cover 100.1 units; change width and height
// together to keep the shape.
std::vector<TextureRecipe> HouseAdBook() {
    // The skies are drawn 120 units across; 640 x 534 keeps their 120 x 100 shape.
    return {
        {"ad_normal", "house ad: the classic green course", 640, 534, 120, &DrawBackdropNormal},
        {"ad_desert", "house ad: the desert theme", 640, 534, 120, &DrawBackdropDesert},
        {"ad_winter", "house ad: the winter theme", 640, 534, 120, &DrawBackdropWinter},
        {"ad_space", "house ad: the space theme", 640, 534, 120, &DrawBackdropSpace},
        {"ad_maya", "house ad: the Maya theme", 640, 534, 120, &DrawBackdropMaya},
        {"ad_harbor", "house ad: the harbor theme", 640, 534, 120, &DrawBackdropHarbor},
    };
}

}  // namespace pb::gentextures
