/*
 * Turns Box2D's callbacks for single fixtures into events for whole colliders. BeginContact opens
 * an entry in pairs_ and queues an enter event; EndContact closes the entry and queues the exit
 * under the same serial. PhysicsWorld::Dispatch later walks the queue, outside the step, and
 * clears it. Forget takes a departing collider out of both lists.
 */
#include "engine/physics/ContactRecorder.h"

#include <algorithm>

namespace pb {

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace

ContactRecorder::ContactRecorder() {
    // Room for a busy step, so steady play does not allocate.
    pairs_.reserve(64);
    events_.reserve(64);
}

// Matches the two colliders in either order. The result points into pairs_, so it is valid only
// until an entry is added or erased.
ContactRecorder::Pair* ContactRecorder::FindPair(const Collider2D* a, const Collider2D* b) {
    for (Pair& p : pairs_)
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return &p;
    return nullptr;
}

void ContactRecorder::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || a == b) return;
    if (Pair* p = FindPair(a, b)) {
        // When a collider of two boxes lands on a floor, the count goes to 1 with an event, then
        // to 2 without one. On leaving, 2 to 1 is silent and 1 to 0 queues the exit.
        ++p->touching;
        return;
    }
    bool trigger = fa->IsSensor() || fb->IsSensor();
    std::uint32_t serial = nextSerial_++;
    pairs_.push_back({a, b, 1, trigger, serial});

    ContactEvent e;
    e.kind = trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
    e.a = a;
    e.b = b;
    e.serial = serial;
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = FromB2(wm.points[i]);
        e.normal = FromB2(wm.normal);
    }
    if (e.pointCount > 0) {
        b2Vec2 at(e.points[0].x, e.points[0].y);
        // The velocity at the contact point includes the body's spin, which the plain linear
        // velocity below leaves out.
        e.velocityA = FromB2(ba->GetLinearVelocityFromWorldPoint(at));
        e.velocityB = FromB2(bb->GetLinearVelocityFromWorldPoint(at));
    } else {
        e.velocityA = FromB2(ba->GetLinearVelocity());
        e.velocityB = FromB2(bb->GetLinearVelocity());
    }
    events_.push_back(e);
}

void ContactRecorder::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Pair* p = FindPair(ColliderOf(fa), ColliderOf(fb));
    if (!p || --p->touching > 0) return;

    ContactEvent e;
    e.kind = p->trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
    e.a = p->a;
    e.b = p->b;
    e.serial = p->serial;
    // Keep the pair's own order of a and b for the velocities.
    bool swapped = ColliderOf(fa) != p->a;
    b2Body* ba = (swapped ? fb : fa)->GetBody();
    b2Body* bb = (swapped ? fa : fb)->GetBody();
    e.velocityA = FromB2(ba->GetLinearVelocity());
    e.velocityB = FromB2(bb->GetLinearVelocity());
    pairs_.erase(pairs_.begin() + (p - pairs_.data()));
    events_.push_back(e);
}

void ContactRecorder::Forget(const Collider2D& collider) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
    for (ContactEvent& e : events_) {
        // Blanked rather than erased, because Dispatch may be walking this vector by index; it
        // skips events with null colliders.
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    }
}

}  // namespace pb
