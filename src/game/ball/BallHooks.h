#pragma once
// The component on the ball's physics object that hands the engine's contacts to the game:
// it raises static events that the ball listens to, so the component needs no reference to
// the ball.

#include "engine/events/Event.h"
#include "engine/physics/ContactListener2D.h"
#include "engine/scene/Component.h"

namespace pb {

class HubResetList;

class BallHooks : public Component, public ContactListener2D {
    PB_COMPONENT(BallHooks)
  public:
    using BallHooksCollider = Event<Collider2D*>;
    using BallHooksCollision = Event<const Collision2D&>;

    /// The ball entered a trigger; the argument is the trigger's collider.
    static BallHooksCollider TriggerEnter2D;
    /// A collision of the ball began; valid only during the raise.
    static BallHooksCollision CollisionEnter2D;
    /// A collision of the ball ended; valid only during the raise.
    static BallHooksCollision CollisionExit2D;

    /// Has the three events reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);

    void OnTriggerEnter2D(Collider2D& other) override { TriggerEnter2D.Raise(&other); }
    void OnCollisionEnter2D(const Collision2D& collision) override {
        CollisionEnter2D.Raise(collision);
    }
    void OnCollisionExit2D(const Collision2D& collision) override {
        CollisionExit2D.Raise(collision);
    }
};

}  // namespace pb
