#pragma once
// Surface values of a collider, shared by every collider that names it.

#include <memory>
#include <string>

namespace pb {

class JsonReader;

/// Friction and bounciness of a surface. One shared object per name (PhysicsMaterialCache);
/// a change to it reaches every collider that uses it at the next physics step.
/// Two touching surfaces mix as Box2D does: friction by geometric mean, bounciness by maximum.
class PhysicsMaterial2D {
  public:
    /// Values of a collider that has no material.
    static constexpr float kDefaultFriction = 0.4f;
    static constexpr float kDefaultBounciness = 0.0f;

    explicit PhysicsMaterial2D(std::string name, float friction = kDefaultFriction,
                               float bounciness = kDefaultBounciness);

    /// Builds one from `{ "friction": 0.4, "bounciness": 0.2 }` (both optional). Throws
    /// ContentError for unknown keys, a negative friction or a bounciness outside 0..1.
    static std::shared_ptr<PhysicsMaterial2D> FromJson(const JsonReader& json, std::string name);

    const std::string& name() const { return name_; }
    float friction() const { return friction_; }
    /// Negative values are taken as 0.
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    /// Clamped to 0..1.
    void SetBounciness(float bounciness);

    /// Grows with every change, so colliders can tell that their fixtures are out of date.
    unsigned revision() const { return revision_; }

  private:
    std::string name_;
    float friction_;
    float bounciness_;
    unsigned revision_ = 0;
};

}  // namespace pb
