#pragma once
// The course cannot be laid out (an empty pool, test mode without its level): start-up stops.

#include <stdexcept>
#include <string>

#include "engine/scene/Scene.h"

namespace pb {

class CourseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// "<scene file>: " for messages about what the scene lacks; empty for a scene built in code.
inline std::string SceneFilePrefix(const Scene& scene) {
    return scene.sourceFile().empty() ? std::string() : scene.sourceFile() + ": ";
}

}  // namespace pb
