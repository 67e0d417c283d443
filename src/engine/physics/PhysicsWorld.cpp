#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactListener2D.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"

namespace pb {

/// A touching spell whose enter was delivered: only such spells have their exit delivered.
struct OpenContact {
    std::uint32_t serial;
    Collider2D* a;
    Collider2D* b;
};

class PhysicsWorld::Impl {
  public:
    Impl() : world(b2Vec2(0, kGravity)) {
        world.SetContactListener(&recorder);
        open.reserve(32);
    }

    b2World world;
    ContactRecorder recorder;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<OpenContact> open;
    /// The event being delivered; a collider forgotten meanwhile ends its delivery.
    ContactEvent current;
    bool dispatching = false;
    bool currentGone = false;
};

namespace {

/// Calls `call(listener)` for the live ContactListener2D components of `object`; stops when
/// `gone` turns true (a handler destroyed one of the colliders).
template <class Call>
void DeliverTo(GameObject& object, Call&& call, const bool& gone) {
    std::shared_ptr<GameObject> keep = object.shared_from_this();
    // Index loop with a strong copy: handlers may add or remove components.
    for (size_t i = 0; i < object.components().size(); ++i) {
        std::shared_ptr<Component> c = object.components()[i];
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* listener = dynamic_cast<ContactListener2D*>(c.get())) {
            call(*listener);
            if (gone) return;
        }
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the services go; any left hold pointers into Box2D.
    for (Rigidbody2D* b : impl_->bodies) b->ForgetWorld();
    for (Collider2D* c : impl_->colliders) c->ForgetWorld();
}

Log& PhysicsWorld::log() const { return scene_.engine().log(); }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl_->world.SetGravity(b2Vec2(gravity.x, gravity.y));
}

bool PhysicsWorld::IsStepping() const { return impl_->world.IsLocked(); }

b2World& PhysicsWorld::box2d() { return impl_->world; }

void PhysicsWorld::Add(Rigidbody2D& body) {
    if (std::find(impl_->bodies.begin(), impl_->bodies.end(), &body) == impl_->bodies.end())
        impl_->bodies.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody2D& body) { std::erase(impl_->bodies, &body); }

void PhysicsWorld::Add(Collider2D& collider) {
    if (std::find(impl_->colliders.begin(), impl_->colliders.end(), &collider) ==
        impl_->colliders.end())
        impl_->colliders.push_back(&collider);
}

void PhysicsWorld::Remove(Collider2D& collider) { std::erase(impl_->colliders, &collider); }

void PhysicsWorld::Forget(Collider2D& collider) {
    impl_->recorder.Forget(collider);
    std::erase_if(impl_->open,
                  [&](const OpenContact& o) { return o.a == &collider || o.b == &collider; });
    if (impl_->dispatching && (impl_->current.a == &collider || impl_->current.b == &collider))
        impl_->currentGone = true;
}

void PhysicsWorld::Simulate(float deltaTime) {
    const double step = Time::kFixedDeltaTime;
    if (std::isfinite(deltaTime) && deltaTime > 0) accumulator_ += deltaTime;
    int steps = 0;
    // A small tolerance, so frames of exactly 1/60 s give exactly one step each.
    while (accumulator_ >= step * (1.0 - 1e-4) && steps < kMaxStepsPerFrame) {
        accumulator_ -= step;
        Step();
        ++steps;
    }
    if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
    stepsLastFrame_ = steps;
    if (steps == 0) Dispatch();
}

void PhysicsWorld::Step() {
    // Index loops: syncing never adds or removes members, but stay safe if it did.
    for (size_t i = 0; i < impl_->bodies.size(); ++i) {
        Rigidbody2D* b = impl_->bodies[i];
        if (b->IsInWorld()) b->PushTransform();
    }
    for (size_t i = 0; i < impl_->colliders.size(); ++i) impl_->colliders[i]->PushTransform();
    impl_->world.Step(Time::kFixedDeltaTime, kVelocityIterations, kPositionIterations);
    for (size_t i = 0; i < impl_->bodies.size(); ++i) {
        Rigidbody2D* b = impl_->bodies[i];
        if (b->IsInWorld()) b->PullTransform();
    }
    Dispatch();
}

void PhysicsWorld::Dispatch() {
    Impl& im = *impl_;
    if (im.dispatching) return;
    std::vector<ContactEvent>& events = im.recorder.events();
    im.dispatching = true;
    // Handlers' changes may append events (exits of the contacts they end): index loop.
    for (size_t i = 0; i < events.size(); ++i) {
        im.current = events[i];
        im.currentGone = false;
        const ContactEvent& e = im.current;
        if (!e.a || !e.b) continue;
        if (e.IsEnter()) {
            // Stale when a handler has meanwhile taken either collider out of the world.
            if (!e.a->IsInWorld() || !e.b->IsInWorld()) continue;
            im.open.push_back({e.serial, e.a, e.b});
        } else {
            auto it = std::find_if(im.open.begin(), im.open.end(),
                                   [&](const OpenContact& o) { return o.serial == e.serial; });
            if (it == im.open.end()) continue;
            im.open.erase(it);
        }
        DeliverSide(e, true);
        if (!im.currentGone) DeliverSide(e, false);
    }
    events.clear();
    im.dispatching = false;
    im.currentGone = false;
}

void PhysicsWorld::DeliverSide(const ContactEvent& e, bool sideA) {
    Collider2D& own = sideA ? *e.a : *e.b;
    Collider2D& other = sideA ? *e.b : *e.a;
    // Kept alive for the calls; a handler that destroys either ends the delivery (Forget).
    std::shared_ptr<Component> keepOwn = own.shared_from_this();
    std::shared_ptr<Component> keepOther = other.shared_from_this();
    Vec2 ownVelocity = sideA ? e.velocityA : e.velocityB;
    Vec2 otherVelocity = sideA ? e.velocityB : e.velocityA;
    Vec2 normalToOwn = sideA ? -e.normal : e.normal;
    ContactPoint2D points[Collision2D::kMaxContacts];
    for (int k = 0; k < e.pointCount; ++k) points[k] = {e.points[k], normalToOwn};
    Collision2D collision(own, other, ownVelocity - otherVelocity,
                          std::span<const ContactPoint2D>(points, e.pointCount));
    auto call = [&](ContactListener2D& l) {
        switch (e.kind) {
            case ContactEvent::Kind::TriggerEnter:
                l.OnTriggerEnter2D(other);
                break;
            case ContactEvent::Kind::TriggerExit:
                l.OnTriggerExit2D(other);
                break;
            case ContactEvent::Kind::CollisionEnter:
                l.OnCollisionEnter2D(collision);
                break;
            case ContactEvent::Kind::CollisionExit:
                l.OnCollisionExit2D(collision);
                break;
        }
    };
    bool& gone = impl_->currentGone;
    GameObject& object = own.gameObject();
    Rigidbody2D* body = own.attachedRigidbody();
    GameObject* bodyObject = body ? &body->gameObject() : nullptr;
    DeliverTo(object, call, gone);
    if (!gone && bodyObject && bodyObject != &object) DeliverTo(*bodyObject, call, gone);
}

}  // namespace pb
