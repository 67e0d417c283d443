#pragma once
// Every sound of the game as a recipe: a resource name below Sounds/, what plays it, and the
// function that synthesises it.

#include <span>

#include "Clip.h"

namespace pb::gensounds {

struct SoundRecipe {
    const char* name;
    const char* use;
    /// Peak level after normalising; quieter for sounds heard often or looped.
    float peak;
    Clip (*build)();
};

std::span<const SoundRecipe> SoundBook();

/// Runs the recipe and its finishing steps (DC removal, edge fades, normalising).
Clip Render(const SoundRecipe& recipe);

}  // namespace pb::gensounds
