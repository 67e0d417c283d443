#pragma once
// What a component implements to hear about the contacts of its object's colliders.

namespace pb {

class Collider2D;
class Collision2D;

/// Mixed into a Component. The physics world calls these after each fixed step, in the order
/// the contacts happened, for every live component of the collider's object and of the
/// object of the body it is attached to. Handlers may change bodies, colliders, materials and
/// active flags; a collider that is destroyed, switched off or taken out of the world by a
/// handler receives no further enter events of that step.
class ContactListener2D {
  public:
    virtual ~ContactListener2D() = default;

    /// `other` is the trigger entered, or the collider that entered this trigger.
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}
    /// A collision began; `collision.collider()` is the other collider. Valid only for the call.
    virtual void OnCollisionEnter2D(const Collision2D& collision) {}
    /// A collision ended (also when one side was switched off); no contact points.
    virtual void OnCollisionExit2D(const Collision2D& collision) {}

  protected:
    ContactListener2D() = default;
    ContactListener2D(const ContactListener2D&) = default;
    ContactListener2D& operator=(const ContactListener2D&) = default;
};

}  // namespace pb
