#pragma once
// `parbounce-levels validate`: loads every level template as the game does and checks it,
// then lays out and plays through the course at the default camera.

#include <string>
#include <vector>

namespace pb::levels {

struct ValidateResult {
    std::vector<std::string> problems;
    /// What was checked (counts, the simulated course).
    std::vector<std::string> notes;
};

/// The view is that of a screen of the given size (the game's default window: 1280x720).
ValidateResult Validate(const std::string& assetsDir, int width = 1280, int height = 720);

}  // namespace pb::levels
