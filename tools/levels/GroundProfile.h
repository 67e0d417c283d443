#pragma once
// The height of a level's ground as its course colliders describe it, in world space.

#include <vector>

#include "engine/math/Vector.h"

namespace pb {
class GameObject;
}

namespace pb::levels {

class GroundProfile {
  public:
    /// Every ChainCollider2D below `root` on an object whose name contains "Up" or "Ground"
    /// (the names the ball counts as the course).
    explicit GroundProfile(const GameObject& root);

    bool empty() const { return chains_.empty(); }
    /// Left-most point of all chains (the highest of equals), and the right-most.
    Vec2 LeftEnd() const { return left_; }
    Vec2 RightEnd() const { return right_; }
    /// The highest ground at x; `found` false when no chain spans x.
    float HeightAt(float x, bool* found = nullptr) const;

  private:
    std::vector<std::vector<Vec2>> chains_;
    Vec2 left_, right_;
};

}  // namespace pb::levels
