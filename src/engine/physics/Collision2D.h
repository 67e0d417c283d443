#pragma once
// The record handed to collision handlers.

#include <array>
#include <span>

#include "engine/math/Vector.h"

namespace pb {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    /// World position of the contact.
    Vec2 point;
    /// Unit normal pointing from the other collider towards this one.
    Vec2 normal;
};

/// One side's view of a collision: "this" is the listener's collider, the other is the one it
/// touched. Built by the physics world for each handler call; do not keep it.
class Collision2D {
  public:
    static constexpr int kMaxContacts = 2;

    Collision2D(Collider2D& own, Collider2D& other, Vec2 relativeVelocity,
                std::span<const ContactPoint2D> contacts);

    /// The other collider.
    Collider2D& collider() const { return *other_; }
    /// The other collider's object.
    GameObject& gameObject() const;
    Transform& transform() const;
    /// The body the other collider is attached to; null for a static collider.
    Rigidbody2D* rigidbody() const;
    /// The listener's own collider.
    Collider2D& ownCollider() const { return *own_; }

    /// Velocity of this side minus the other side's at the first contact point (at the
    /// centres on exit), taken before the impact was resolved.
    Vec2 relativeVelocity() const { return relativeVelocity_; }
    int contactCount() const { return contactCount_; }
    const ContactPoint2D& GetContact(int index) const { return contacts_.at(index); }
    std::span<const ContactPoint2D> contacts() const {
        return {contacts_.data(), static_cast<size_t>(contactCount_)};
    }

  private:
    Collider2D* own_;
    Collider2D* other_;
    Vec2 relativeVelocity_;
    std::array<ContactPoint2D, kMaxContacts> contacts_{};
    int contactCount_ = 0;
};

}  // namespace pb
