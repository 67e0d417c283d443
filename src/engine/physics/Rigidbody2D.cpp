/*
 * Pairs a component with a Box2D body and keeps the body and the object's transform in step.
 * Settings live in the component's fields and are forwarded while a body exists, so they can be
 * set before EnsureBody creates one. Around each Box2D step, PhysicsWorld calls PushTransform and
 * then PullTransform. These compare against two remembered poses: the synced pose is what the
 * transform last read, and the body pose is what Box2D last held. Code that moves either side must
 * update both, or the move is taken for a new one.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace pb {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
// Keeps mass_ above zero, which the division in AddForce depends on.
constexpr float kMinMass = 0.0001f;

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

/// Box2D asserts on non-finite or negative damping.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

// The body, world and collider list are left out, so the copy starts detached and gets a body of
// its own when enabled.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      bodyType_(other.bodyType_),
      simulated_(other.simulated_),
      gravityScale_(other.gravityScale_),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      bullet_(other.bullet_),
      fixedRotation_(other.fixedRotation_),
      // A body in a world has its own motion; a template's preset one is copied.
      velocity_(other.body_ ? Vec2{} : other.velocity_),
      angularVelocity_(other.body_ ? 0.0f : other.angularVelocity_) {}

Rigidbody2D::~Rigidbody2D() {
    if (world_) ReleaseBody();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    bodyType_ = type;
    if (!body_) return;
    body_->SetType(ToB2(type));
    // Box2D recomputes the mass from the fixtures when the type changes, so ours has to be put
    // back.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    RefreshEnabled();
}

// While a body exists Box2D owns the motion, and velocity_ holds only the last value set.
Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) return;
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kDegreesPerRadian : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond / kDegreesPerRadian);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    // A resting body would otherwise not notice the new pull.
    if (body_->IsEnabled()) body_->SetAwake(true);
}

void Rigidbody2D::SetMass(float mass) {
    // A mass of 0 is raised to 0.0001; NaN or infinity keeps the previous mass.
    mass_ = std::isfinite(mass) ? std::max(mass, kMinMass) : mass_;
    ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = NonNegative(drag);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = NonNegative(drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetBullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

void Rigidbody2D::SetFixedRotation(bool on) {
    fixedRotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);
    // Changing this flag also makes Box2D recompute the mass from the fixtures.
    ApplyMass();
}

Vec2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position().xy();
}

void Rigidbody2D::SetPosition(Vec2 position) {
    Transform& t = transform();
    t.SetPosition({position.x, position.y, t.position().z});
    if (!body_) return;
    body_->SetTransform(ToB2(position), body_->GetAngle());
    body_->SetAwake(true);
    bodyPosition_ = position;
    // Without this the next PushTransform would see a moved transform and teleport the body again.
    RememberTransformPose();
}

float Rigidbody2D::rotation() const {
    return (body_ ? body_->GetAngle() : ZAngle(transform().rotation())) * kDegreesPerRadian;
}

void Rigidbody2D::SetRotation(float degrees) {
    transform().SetRotation(Quat::Euler(0, 0, degrees));
    if (!body_) return;
    body_->SetTransform(body_->GetPosition(), degrees / kDegreesPerRadian);
    body_->SetAwake(true);
    // Taken from the body, as the transform's angle is wrapped: after 270 degrees the body holds
    // about 4.712 and the transform reads about -1.571.
    bodyAngle_ = body_->GetAngle();
    RememberTransformPose();
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
    if (mode == ForceMode2D::Impulse) {
        if (body_) {
            body_->ApplyLinearImpulseToCenter(ToB2(force), true);
        } else {
            // Before a body exists, an impulse becomes preset velocity: 6 on a mass of 2 adds 3.
            // EnsureBody passes it on. A continuous force has no step to act in and is dropped.
            velocity_ += force / mass_;
        }
    } else if (body_) {
        body_->ApplyForceToCenter(ToB2(force), true);
    }
}

bool Rigidbody2D::IsInWorld() const { return body_ && body_->IsEnabled(); }

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::OnEnable() {
    bool created = !body_;
    EnsureBody(scene()->Service<PhysicsWorld>());
    RefreshEnabled();
    if (!created) return;
    // Colliders already live below this object sit on static bodies of their own (a body
    // added at run time): move them onto this one.
    std::vector<Collider2D*> colliders;
    gameObject().GetComponentsInChildren(colliders, false);
    for (Collider2D* c : colliders) {
        // Skips colliders already attached here and those whose FindRigidbody answers with a
        // different body.
        if (c->IsActiveAndEnabled() && c->rigidbody_ != this && c->FindRigidbody() == this)
            c->Reattach();
    }
}

// The body is kept and only switched off, so enabling again reuses it; OnDestroy is what gives it
// up.
void Rigidbody2D::OnDisable() { RefreshEnabled(); }

void Rigidbody2D::OnDestroy() { ReleaseBody(); }

b2Body* Rigidbody2D::EnsureBody(PhysicsWorld& world) {
    if (body_) return body_;
    world_ = &world;
    Pose2D pose = WorldPose(transform());
    b2BodyDef def;
    def.type = ToB2(bodyType_);
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = angularVelocity_ / kDegreesPerRadian;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = fixedRotation_;
    def.bullet = bullet_;
    def.gravityScale = gravityScale_;
    // Created switched off; RefreshEnabled turns it on once the component is active and simulated.
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.box2d().CreateBody(&def);
    // Both remembered poses start equal to the object's, so the first sync finds nothing to move.
    syncedPosition_ = bodyPosition_ = pose.position;
    syncedAngle_ = bodyAngle_ = pose.angle;
    world.Add(*this);
    ApplyMass();
    return body_;
}

void Rigidbody2D::AddCollider(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
}

void Rigidbody2D::RemoveCollider(Collider2D& collider) { std::erase(colliders_, &collider); }

void Rigidbody2D::ApplyMass() {
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    // Starts again from the fixtures' own mass, so repeated calls do not scale an already scaled
    // inertia. If they give mass 4 and inertia 2 and mass_ is 1, the inertia becomes 0.5 and the
    // centre of mass stays put.
    body_->ResetMassData();
    b2MassData data;
    body_->GetMassData(&data);
    if (data.mass > 0) {
        // Same shape of inertia, scaled to our mass.
        data.I *= mass_ / data.mass;
    } else {
        data.center.SetZero();
        // Without fixture mass there is no shape to derive inertia from; Box2D treats 0 as a body
        // that torque cannot turn.
        data.I = 0;
    }
    data.mass = mass_;
    body_->SetMassData(&data);
}

void Rigidbody2D::RefreshEnabled() {
    if (!body_) return;
    bool want = IsActiveAndEnabled() && simulated_;
    if (want == body_->IsEnabled()) return;
    if (want) {
        // Back where the object is now; it may have moved while out of the world.
        Pose2D pose = WorldPose(transform());
        body_->SetTransform(ToB2(pose.position), pose.angle);
        syncedPosition_ = bodyPosition_ = pose.position;
        syncedAngle_ = bodyAngle_ = pose.angle;
    }
    // Comes after the move, so that Box2D enters the fixtures at the new pose. Switching off
    // destroys the body's contacts, which reaches ContactRecorder::EndContact for those still
    // touching.
    body_->SetEnabled(want);
}

void Rigidbody2D::PushTransform() {
    Pose2D pose = WorldPose(transform());
    // Exact comparison works because an untouched transform reads back the same numbers.
    if (pose.position == syncedPosition_ && pose.angle == syncedAngle_) return;
    // Game code moved the object: teleport, keeping the body's own angle when only the
    // position changed (Box2D's angle is not wrapped, the transform's is).
    float angle = pose.angle == syncedAngle_ ? body_->GetAngle() : pose.angle;
    body_->SetTransform(ToB2(pose.position), angle);
    body_->SetAwake(true);
    syncedPosition_ = bodyPosition_ = pose.position;
    syncedAngle_ = pose.angle;
    bodyAngle_ = angle;
}

void Rigidbody2D::PullTransform() {
    if (bodyType_ == RigidbodyType2D::Static) return;
    Vec2 p = FromB2(body_->GetPosition());
    float a = body_->GetAngle();
    bool moved = p != bodyPosition_;
    bool turned = a != bodyAngle_;
    // A resting body leaves its transform alone.
    if (!moved && !turned) return;
    Transform& t = transform();
    if (moved) t.SetPosition({p.x, p.y, t.position().z});
    if (turned) t.SetRotation(Quat::Euler(0, 0, a * kDegreesPerRadian));
    bodyPosition_ = p;
    bodyAngle_ = a;
    // Read back from the transform rather than copied from p and a, since conversion and wrapping
    // can change the numbers.
    RememberTransformPose();
}

void Rigidbody2D::RememberTransformPose() {
    Pose2D pose = WorldPose(transform());
    syncedPosition_ = pose.position;
    syncedAngle_ = pose.angle;
}

void Rigidbody2D::ReleaseBody() {
    if (!world_) return;
    if (body_) {
        destroying_ = true;
        // Copied because RemoveCollider can shrink colliders_ during the loop.
        std::vector<Collider2D*> attached = colliders_;
        // Must precede DestroyBody, which frees the fixtures still on the body.
        for (Collider2D* c : attached) c->Reattach();
        colliders_.clear();
        world_->box2d().DestroyBody(body_);
        body_ = nullptr;
    }
    world_->Remove(*this);
    world_ = nullptr;
}

// Called by PhysicsWorld's destructor, where the Box2D world frees its bodies itself. With world_
// null, a later ReleaseBody does nothing.
void Rigidbody2D::ForgetWorld() {
    world_ = nullptr;
    body_ = nullptr;
    colliders_.clear();
}

}  // namespace pb
