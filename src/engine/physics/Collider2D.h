#pragma once
// Base of the 2D collider components.

#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/Affine2.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace pb {

class PhysicsMaterial2D;
class PhysicsWorld;
class Rigidbody2D;
class ShapeBuilder;

/// A collider attaches, when it becomes live, to the nearest Rigidbody2D on its object or a
/// parent (placed by its transform relative to that body's object), or else to a static body
/// of its own that follows its object. Shapes are scaled by the object's lossy scale; a
/// change of scale or of the place under the body is picked up at the next step.
///
/// Switching the collider or its object off takes its shapes out of the world (touching
/// collisions end with an exit event); switching it on puts them back.
class Collider2D : public Component {
  public:
    Collider2D() = default;
    /// Copies the settings, not the Box2D shapes (Instantiate).
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    /// A trigger reports OnTriggerEnter2D/Exit2D and does not push.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    /// Shift of the shape in the object's space (before scaling).
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    /// Null: the default friction and bounciness of PhysicsMaterial2D.
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    /// Takes effect at once, also on contacts that are touching now.
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    float friction() const;
    float bounciness() const;

    /// The body this collider is attached to; null when static or not live.
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    /// Live, with shapes, on a body that is in the world.
    bool IsInWorld() const;
    /// Box2D shapes made for it now (0 when not live, or degenerate at its current scale).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }

  protected:
    /// Adds the shapes, in this object's space (offset included), to `builder`.
    virtual void BuildShapes(ShapeBuilder& builder) const = 0;
    /// Derived setters call this after a change of geometry.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    Rigidbody2D* FindRigidbody() const;
    /// Affine map from this object's space into the space of the body it sits on.
    Affine2 ComputeFrame() const;
    void Attach();
    void Detach();
    /// Leaves the current body and attaches again (a body was added or removed above).
    void Reattach();
    b2Body* CurrentBody() const;
    void BuildFixtures();
    void DestroyFixtures();
    void ApplyMaterial();
    /// Before a step: follows scale, placement, teleports and material edits.
    void PushTransform();
    void ReleaseStaticBody();
    void ForgetWorld();

    // Settings (copied by Clone).
    bool isTrigger_ = false;
    Vec2 offset_{};
    std::shared_ptr<PhysicsMaterial2D> material_;

    // Runtime state (never copied).
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* rigidbody_ = nullptr;
    b2Body* staticBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    Affine2 frame_{};
    Vec2 staticPosition_{};
    float staticAngle_ = 0;
    unsigned materialRevision_ = 0;
};

}  // namespace pb
