#pragma once
// A body of the scene's physics world that moves its object.

#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

class b2Body;

namespace pb {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
    /// Newtons, applied over the next step.
    Force,
    /// An instant change of momentum (N·s).
    Impulse
};

/// The Box2D body is made when the component first becomes live (or when a collider on its
/// object or below needs it) and lives until the component is destroyed; switching the
/// object or the component off, or `SetSimulated(false)`, takes it out of the world and back.
/// Colliders on this object and on child objects without a body of their own attach to it.
///
/// Each step the body follows its object: a pose set on the transform by game code is pushed
/// to the body before the step (a teleport that keeps the velocity), and after the step the
/// body's x, y and z angle are written back (the object's z is kept).
class Rigidbody2D : public Component {
    PB_COMPONENT(Rigidbody2D)
  public:
    Rigidbody2D() = default;
    /// Copies the settings, not the Box2D body (Instantiate).
    Rigidbody2D(const Rigidbody2D& other);
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    /// Whether the body takes part in the simulation (moves, collides, reports contacts).
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    /// World units per second.
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Kilograms, whatever the collider shapes; kept at least 0.0001.
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear damping (per second); negative values are taken as 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    /// Continuous collision also against other moving bodies (the ball).
    bool bullet() const { return bullet_; }
    void SetBullet(bool on);
    bool fixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool on);

    /// The body's world position: the object's x and y.
    Vec2 position() const;
    /// Moves body and object at once (z kept), keeping the velocity.
    void SetPosition(Vec2 position);
    /// The body's angle in degrees (counter-clockwise).
    float rotation() const;
    void SetRotation(float degrees);

    /// Has an effect on a dynamic body only. An impulse on a body that is not in a world yet
    /// changes the velocity it will start with; a force needs a body in a world.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    /// In the world now: live and simulated.
    bool IsInWorld() const;
    bool IsAwake() const;
    void WakeUp();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Collider2D;
    friend class PhysicsWorld;

    /// The Box2D body, made on first use (disabled until the component is live).
    b2Body* EnsureBody(PhysicsWorld& world);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    /// Box2D derives the mass from the shapes; ours is set, so it is re-applied after changes.
    void ApplyMass();
    void RefreshEnabled();
    /// Before a step: a transform moved by game code teleports the body.
    void PushTransform();
    /// After a step: the body's pose goes back to the transform.
    void PullTransform();
    void RememberTransformPose();
    void ReleaseBody();
    /// The world is being destroyed before this component.
    void ForgetWorld();

    // Settings (copied by Clone).
    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool bullet_ = false;
    bool fixedRotation_ = false;
    Vec2 velocity_{};
    float angularVelocity_ = 0;  // degrees per second

    // Runtime state (never copied).
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    Vec2 syncedPosition_{};
    float syncedAngle_ = 0;  // radians, as read back from the transform
    Vec2 bodyPosition_{};
    float bodyAngle_ = 0;  // radians, as last seen on the body
    bool destroying_ = false;
};

}  // namespace pb
