/*
 * Captures one side's view of a collision; the object, transform and body accessors ask the other
 * collider when called, so it must still exist.
 */
#include "engine/physics/Collision2D.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"

namespace pb {

Collision2D::Collision2D(Collider2D& own, Collider2D& other, Vec2 relativeVelocity,
                         std::span<const ContactPoint2D> contacts)
    : own_(&own), other_(&other), relativeVelocity_(relativeVelocity) {
    // Contacts past kMaxContacts are dropped: with three given, the first two are kept.
    contactCount_ = static_cast<int>(std::min<size_t>(contacts.size(), kMaxContacts));
    std::copy_n(contacts.begin(), contactCount_, contacts_.begin());
}

GameObject& Collision2D::gameObject() const { return other_->gameObject(); }

Transform& Collision2D::transform() const { return other_->transform(); }

Rigidbody2D* Collision2D::rigidbody() const { return other_->attachedRigidbody(); }

}  // namespace pb
