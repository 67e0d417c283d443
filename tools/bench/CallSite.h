#pragma once
// Names the game's function in a call stack: the first frame in the game's or the engine's
// code, its parameter list left off ("pb::LevelsManager::NewLvls").

#include <string>

namespace pb::bench {

/// `frames` innermost first. "?" when no frame names a function of ours.
std::string FirstOwnFunction(void* const* frames, int depth);

}  // namespace pb::bench
