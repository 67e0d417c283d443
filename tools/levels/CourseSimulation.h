#pragma once
// Lays out the course with the game's own levels manager and walks it hole after hole, as a
// run of completed holes would, checking that every stretch joins up and fits the view.

#include "Validator.h"

namespace pb {
class Engine;
}

namespace pb::levels {

/// Adds a problem for every error line the course logs, every pair of neighbours of the same
/// kind (no hole fitted) or with apart join points, and every level outside the view.
void SimulateCourse(Engine& engine, ValidateResult& result);

}  // namespace pb::levels
