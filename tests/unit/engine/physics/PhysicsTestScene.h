/*
 * Runs physics tests without a window or renderer, on a fixed frame length, so that a number of
 * frames stands for an exact span of game time. A test makes a PhysicsScene, adds objects with
 * Ball and Floor, then advances everything with Frames. A ContactLog added to an object stores
 * each trigger and collision callback as an Entry that the test can count or inspect afterwards.
 */
#pragma once
// A headless engine with one scene and helpers that build bodies and run frames.

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/ChainCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactListener2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb::test {

inline EngineOptions PhysicsOptions(float frameSeconds = 1.0f / 60.0f) {
    EngineOptions o;
    o.headless = true;
    o.noRender = true;
    o.width = 64;
    o.height = 64;
    o.seed = 1;
    // With the default of 1/60, Frames(60) advances the game by one second however fast the
    // machine is.
    o.fixedFrameSeconds = frameSeconds;
    o.assetsDir = (FixturesDir() / "physics").string();
    return o;
}

struct PhysicsScene {
    explicit PhysicsScene(float frameSeconds = 1.0f / 60.0f) : eng(PhysicsOptions(frameSeconds)) {}

    // The engine must be declared before the scene: the scene is built from it and, as members are
    // destroyed in reverse order, is gone before the engine is.
    HeadlessEngine eng;
    Scene scene{*eng};

    PhysicsWorld& world() { return scene.Service<PhysicsWorld>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->RunFrame(scene, nullptr);
    }

    /// A dynamic circle of `radius` at `pos`.
    GameObject& Ball(Vec2 pos, float radius = 0.25f, std::string name = "Ball") {
        GameObject& o = scene.CreateObject(std::move(name));
        o.transform().SetPosition({pos.x, pos.y, 0});
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>().SetRadius(radius);
        return o;
    }
    /// A static box whose top is at y = top.
    GameObject& Floor(float top, float width = 20, std::string name = "Ground") {
        GameObject& o = scene.CreateObject(std::move(name));
        // The box is 1 high, so its centre lies half a unit below the wanted top: Floor(0) fills y
        // from -1 to 0. No Rigidbody2D is added, which keeps it static.
        o.transform().SetPosition({0, top - 0.5f, 0});
        o.AddComponent<BoxCollider2D>().SetSize({width, 1});
        return o;
    }
};

/// Records every contact callback of its object, with the frame and whether Box2D was
/// inside its step at the time.
class ContactLog : public Component, public ContactListener2D {
    PB_COMPONENT(ContactLog)
  public:
    struct Entry {
        std::string what;   // "trigger-enter", "collision-exit" ...
        std::string other;  // the other object's name
        long long frame;
        bool stepping;
        // Number of contact points. For trigger entries this, the velocity and the normal all stay
        // zero, because those callbacks carry no Collision2D.
        int contacts;
        Vec2 relativeVelocity;
        Vec2 normal;
    };
    std::vector<Entry> entries;
    /// Optional action run inside the handler.
    std::function<void(const std::string& what, Collider2D& other)> onContact;

    void OnTriggerEnter2D(Collider2D& other) override { Add("trigger-enter", other, nullptr); }
    void OnTriggerExit2D(Collider2D& other) override { Add("trigger-exit", other, nullptr); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        Add("collision-enter", c.collider(), &c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        Add("collision-exit", c.collider(), &c);
    }

    int Count(const std::string& what) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching entries.
        for (auto& e : entries) n += e.what == what;
        return n;
    }

  private:
    // The four callbacks all end here; c is null for triggers.
    void Add(const std::string& what, Collider2D& other, const Collision2D* c) {
        Entry e{what,
                other.gameObject().name(),
                scene()->engine().time().frameCount(),
                scene()->Service<PhysicsWorld>().IsStepping(),
                0,
                {},
                {}};
        if (c) {
            e.contacts = c->contactCount();
            e.relativeVelocity = c->relativeVelocity();
            // A collision may arrive without contact points, and then there is no first one to
            // read, so the normal stays zero.
            if (c->contactCount() > 0) e.normal = c->GetContact(0).normal;
        }
        // The entry is stored before the action runs, so the action already finds its own event in
        // entries.
        entries.push_back(e);
        if (onContact) onContact(what, other);
    }
};

}  // namespace pb::test
