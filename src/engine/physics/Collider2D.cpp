/*
 * Keeps a collider's Box2D fixtures in step with its component. Attach puts them on the nearest
 * rigidbody's body or on a static body of the collider's own, and Detach takes them out of play;
 * CurrentBody tells which of the two bodies holds them. Geometry setters go through ShapeChanged,
 * which builds the fixtures anew. PushTransform compares the stored frame, static pose and
 * material revision with the present ones and redoes only what changed.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuilder.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace pb {

// The runtime pointers keep their null defaults; a copied fixture list would make two colliders
// destroy the same shapes.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      isTrigger_(other.isTrigger_),
      offset_(other.offset_),
      material_(other.material_) {}

Collider2D::~Collider2D() {
    // Null after OnDestroy or ForgetWorld, when there is nothing left to undo.
    if (!world_) return;
    DestroyFixtures();
    ReleaseStaticBody();
    if (rigidbody_) rigidbody_->RemoveCollider(*this);
    world_->Remove(*this);
    world_->Forget(*this);
}

void Collider2D::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    ApplyMaterial();
}

float Collider2D::friction() const {
    return material_ ? material_->friction() : PhysicsMaterial2D::kDefaultFriction;
}

float Collider2D::bounciness() const {
    return material_ ? material_->bounciness() : PhysicsMaterial2D::kDefaultBounciness;
}

bool Collider2D::IsInWorld() const {
    if (!IsActiveAndEnabled() || fixtures_.empty()) return false;
    b2Body* body = CurrentBody();
    return body && body->IsEnabled();
}

void Collider2D::ShapeChanged() {
    // Runs even when switched off: a disabled static body keeps its shapes, and Attach rebuilds
    // them only if fixtures_ is empty or the frame differs.
    DestroyFixtures();
    if (!IsActiveAndEnabled()) return;  // built again when it becomes live
    BuildFixtures();
    if (rigidbody_) rigidbody_->ApplyMass();
}

void Collider2D::OnEnable() { Attach(); }

void Collider2D::OnDisable() { Detach(); }

void Collider2D::OnDestroy() {
    Detach();
    ReleaseStaticBody();
    if (!world_) return;
    world_->Remove(*this);
    world_->Forget(*this);
    world_ = nullptr;
}

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        // A body being destroyed is passed over, so the search goes on to the parents.
        if (rb && !rb->destroying_) return rb;
    }
    return nullptr;
}

// Multiplies the local maps from this object up to, but not including, the body's object, then
// applies that object's lossy scale, since a Box2D body has only position and angle. With a local
// shift of 2 in x under a body scaled by 3, the collider's origin lands at x = 6. On a static body
// only the scale is left.
Affine2 Collider2D::ComputeFrame() const {
    const Transform* top = rigidbody_ ? &rigidbody_->transform() : &transform();
    // Local maps only, so an unmoved collider gives the same frame bit for bit each step.
    Affine2 chain;
    for (const Transform* t = &transform(); t && t != top; t = t->parent())
        chain = LocalAffine(*t) * chain;
    Vec3 s = top->lossyScale();
    return Affine2::Scale({s.x, s.y}) * chain;
}

b2Body* Collider2D::CurrentBody() const { return rigidbody_ ? rigidbody_->body_ : staticBody_; }

void Collider2D::Attach() {
    if (!world_) {
        world_ = &scene()->Service<PhysicsWorld>();
        world_->Add(*this);
    }
    if (Rigidbody2D* rb = FindRigidbody()) {
        // Must come before BuildFixtures, because it clears fixtures_.
        ReleaseStaticBody();
        rb->EnsureBody(*world_);
        rigidbody_ = rb;
        rb->AddCollider(*this);
        BuildFixtures();
        rb->ApplyMass();
        return;
    }
    Pose2D pose = WorldPose(transform());
    if (!staticBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(pose.position.x, pose.position.y);
        def.angle = pose.angle;
        // Created switched off; SetEnabled below brings in the body and its shapes together.
        def.enabled = false;
        staticBody_ = world_->box2d().CreateBody(&def);
    } else {
        staticBody_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
    }
    staticPosition_ = pose.position;
    staticAngle_ = pose.angle;
    // The shapes stay on a static body that was switched off; rebuild only if scaled since.
    if (fixtures_.empty() || ComputeFrame() != frame_) {
        DestroyFixtures();
        BuildFixtures();
    }
    staticBody_->SetEnabled(true);
}

void Collider2D::Detach() {
    if (Rigidbody2D* rb = rigidbody_) {
        // DestroyFixtures finds the body through rigidbody_, so the pointer is cleared only
        // afterwards.
        DestroyFixtures();
        rigidbody_ = nullptr;
        rb->RemoveCollider(*this);
        rb->ApplyMass();
    } else if (staticBody_) {
        staticBody_->SetEnabled(false);
    }
}

void Collider2D::Reattach() {
    Detach();
    if (IsActiveAndEnabled()) Attach();
}

void Collider2D::BuildFixtures() {
    b2Body* body = CurrentBody();
    if (!body) return;
    // Stored so that PushTransform and Attach can tell later whether the shapes are out of date.
    frame_ = ComputeFrame();
    b2FixtureDef def;
    def.friction = friction();
    def.restitution = bounciness();
    // Triggers add no mass; solid shapes only give the body's mass its distribution.
    def.density = isTrigger_ ? 0.0f : 1.0f;
    def.isSensor = isTrigger_;
    // Lets ApplyMaterial pick out this collider's contacts on a body that several colliders may
    // share.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    ShapeBuilder builder(*body, frame_, def, fixtures_);
    BuildShapes(builder);
    materialRevision_ = material_ ? material_->revision() : 0;
    if (builder.skipped() > 0 && world_) {
        world_->log().Warning(std::string(TypeName()) + " on " + gameObject().Path() +
                              ": a shape too small at this scale is left out");
    }
}

void Collider2D::DestroyFixtures() {
    b2Body* body = CurrentBody();
    if (body) {
        for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
    }
    fixtures_.clear();
}

void Collider2D::ApplyMaterial() {
    materialRevision_ = material_ ? material_->revision() : 0;
    b2Body* body = CurrentBody();
    if (!body || fixtures_.empty()) return;
    float f = friction();
    float r = bounciness();
    for (b2Fixture* fixture : fixtures_) {
        fixture->SetFriction(f);
        fixture->SetRestitution(r);
    }
    // Box2D mixes the values into a contact when it begins; touching ones mix again.
    auto mine = [this](b2Fixture* fx) {
        return fx->GetUserData().pointer == reinterpret_cast<uintptr_t>(this);
    };
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Contact* c = edge->contact;
        if (mine(c->GetFixtureA()) || mine(c->GetFixtureB())) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

void Collider2D::PushTransform() {
    if (!IsActiveAndEnabled()) return;
    // A rebuild also records the material revision, so the last test here then finds nothing to
    // do. The static pose is checked apart, because moving the object leaves its frame unchanged.
    if (ComputeFrame() != frame_) ShapeChanged();
    if (!rigidbody_ && staticBody_) {
        Pose2D pose = WorldPose(transform());
        if (pose.position != staticPosition_ || pose.angle != staticAngle_) {
            staticBody_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
            staticPosition_ = pose.position;
            staticAngle_ = pose.angle;
        }
    }
    if (material_ && material_->revision() != materialRevision_) ApplyMaterial();
}

void Collider2D::ReleaseStaticBody() {
    if (!staticBody_) return;
    fixtures_.clear();  // destroyed with the body
    if (world_) world_->box2d().DestroyBody(staticBody_);
    staticBody_ = nullptr;
}

// Only lets go of the pointers and destroys nothing in Box2D; with world_ null, the destructor
// then returns at once.
void Collider2D::ForgetWorld() {
    world_ = nullptr;
    rigidbody_ = nullptr;
    staticBody_ = nullptr;
    fixtures_.clear();
}

}  // namespace pb
