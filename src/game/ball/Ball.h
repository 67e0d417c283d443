#pragma once
// The golf ball: its scene objects (body, collider, renderer, audio source, trail), two
// values the theme sets, and a state machine with one fresh state object per change. The
// engine's contacts reach the current state through BallHooks.

#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Transform.h"
#include "game/ball/BallStates.h"

namespace pb {

class AudioSource;
class BallState;
class BallStateFactory;
class Collider2D;
class Collision2D;
class JsonReader;
class MeshRenderer;
class Rigidbody2D;
class Scene;
class SceneRefs;
class TrailMaker;

/// Built once per scene (shared_ptr, it listens to the BallHooks events). Main thread only.
class Ball : public std::enable_shared_from_this<Ball> {
  public:
    /// Scene references. Every pointer is set by Read (or by hand in tools and tests) and
    /// points into the scene, which outlives the ball.
    struct SceneObjSettings {
        Transform* ballObj = nullptr;
        AudioSource* auSourceBall = nullptr;
        Rigidbody2D* rigiBall = nullptr;
        Collider2D* colliderBall = nullptr;
        MeshRenderer* meshRen = nullptr;
        TrailMaker* trail = nullptr;

        Transform& BallObj() const { return *ballObj; }
        AudioSource* AuSourceBall() const { return auSourceBall; }
        Rigidbody2D& RigiBall() const { return *rigiBall; }
        Collider2D& ColliderBall() const { return *colliderBall; }
        MeshRenderer& MeshRen() const { return *meshRen; }
        TrailMaker& Trail() const { return *trail; }

        /// Object paths; each object must carry the component its field names.
        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// `stateFactory` is a single of the bindings and outlives the ball.
    Ball(Scene& scene, SceneObjSettings sceneSettings, BallStateFactory& stateFactory);
    ~Ball();
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    /// Reads the radius and starts listening to BallHooks. The ball has no state afterwards.
    void Initialize();
    /// Forwards the frame to the current state.
    void Tick();

    /// Stops the current state, then starts a new object for `state` (also when the value
    /// does not change).
    void ChangeState(BallStates state);
    /// Null before the first change.
    BallState* State() const { return state_.get(); }
    /// Meaningful once State() is set.
    BallStates CurrentState() const { return currentState_; }

    /// Shows or hides the ball's object with everything on it.
    void SetActive(bool isActive);
    void ClearTrail();

    // Contact listeners of BallHooks; ignored while there is no state.
    void TriggerEnter(Collider2D* other);
    void CollisionEnter(const Collision2D& coll);
    void CollisionExit(const Collision2D& coll);

    /// The ball object's local scale x, read at Initialize.
    float Radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    /// Coins paid for a chip-in; set from the theme.
    int CoinsChipIn() const { return coinsChipIn_; }
    void SetCoinsChipIn(int coins) { coinsChipIn_ = coins; }

    Transform& TransBall() const { return sceneSettings_.BallObj(); }
    Vec3 GetPos() const { return Position(); }
    /// World position of the ball object.
    Vec3 Position() const { return TransBall().position(); }
    void SetPosition(Vec3 position) { TransBall().SetPosition(position); }
    /// World rotation of the ball object.
    Quat Rotation() const { return TransBall().rotation(); }
    void SetRotation(Quat rotation) { TransBall().SetRotation(rotation); }
    Rigidbody2D& RigidBall() const { return sceneSettings_.RigiBall(); }
    Collider2D& ColliderBall() const { return sceneSettings_.ColliderBall(); }
    /// Null when the scene gives the ball no audio source.
    AudioSource* AuSource() const { return sceneSettings_.AuSourceBall(); }
    MeshRenderer& MeshRen() const { return sceneSettings_.MeshRen(); }
    TrailMaker& Trails() const { return sceneSettings_.Trail(); }

    Scene& scene() const { return scene_; }
    const SceneObjSettings& sceneSettings() const { return sceneSettings_; }

  private:
    Scene& scene_;
    SceneObjSettings sceneSettings_;
    BallStateFactory& stateFactory_;
    std::shared_ptr<BallState> state_;
    BallStates currentState_ = BallStates::None;
    float radius_ = 0;
    int coinsChipIn_ = 0;
};

}  // namespace pb
