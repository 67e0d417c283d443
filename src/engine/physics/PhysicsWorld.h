#pragma once
// The scene's Box2D world: fixed steps, transform syncing and contact dispatch.

#include <memory>

#include "engine/math/Vector.h"
#include "engine/scene/Scene.h"

class b2World;

namespace pb {

class Collider2D;
class Log;
class Rigidbody2D;
struct ContactEvent;

/// Scene::Service<PhysicsWorld>(); made by the first body or collider that becomes live.
/// Engine::RunFrame calls Simulate at step 3 of the frame.
///
/// Each fixed step: transforms moved by game code are pushed to their bodies, Box2D steps,
/// bodies write their poses back, then the contacts the step buffered are dispatched to the
/// ContactListener2D components, in the order they happened. Box2D is unlocked during the
/// dispatch, so handlers may change anything; the contacts their changes end are dispatched
/// in the same pass.
class PhysicsWorld : public SceneService {
  public:
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr float kGravity = -9.81f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& scene() const { return scene_; }
    Log& log() const;

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);

    /// Adds `deltaTime` (scaled seconds) to the accumulator and runs the fixed steps of 1/60 s
    /// it holds, at most kMaxStepsPerFrame (the rest is dropped, so a slow frame cannot snowball).
    /// Contacts that game code caused between frames are dispatched even when no step runs.
    void Simulate(float deltaTime);
    /// One fixed step with its syncing and dispatch.
    void Step();
    /// Steps run by the last Simulate.
    int stepsLastFrame() const { return stepsLastFrame_; }
    /// True only inside Box2D's step, where no handler of ours ever runs.
    bool IsStepping() const;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class Impl;

    b2World& box2d();
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    /// Drops every buffered or remembered contact of a collider that is going away.
    void Forget(Collider2D& collider);
    void Dispatch();
    void DeliverSide(const ContactEvent& event, bool sideA);

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
};

}  // namespace pb
