#pragma once
// Base of the ball's states: one object per visit, built by BallStateFactory. Held by
// shared_ptr so that a routine a state started keeps it alive after it was replaced.

#include <memory>

namespace pb {

class Ball;
class Collider2D;
class Collision2D;

class BallState : public std::enable_shared_from_this<BallState> {
  public:
    explicit BallState(Ball& ball) : ball(ball) {}
    virtual ~BallState() = default;
    BallState(const BallState&) = delete;
    BallState& operator=(const BallState&) = delete;

    /// Every frame while the state is current.
    virtual void Update() = 0;
    /// Once, when the state becomes current.
    virtual void Start() {}
    /// Once, when the state is replaced.
    virtual void Stop() {}
    /// The ball entered the trigger `other`.
    virtual void TriggerEnter(Collider2D& other) {}
    /// A collision of the ball began; `other` is valid only during the call.
    virtual void CollisionEnter(const Collision2D& other) {}
    /// A collision of the ball ended.
    virtual void CollisionExit(const Collision2D& other) {}

  protected:
    Ball& ball;
};

}  // namespace pb
