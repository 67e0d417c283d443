/*
 * Holds the ball's current state object and routes work to it: Tick passes on the frame and the
 * three BallHooks listeners pass on contacts, each doing nothing while state_ is empty. Initialize
 * connects the listeners, but frames and contacts have an effect only after the first ChangeState.
 * The states in turn act on the scene objects whose pointers SceneObjSettings::Read collects.
 */
#include "game/ball/Ball.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/ball/BallHooks.h"
#include "game/ball/BallState.h"
#include "game/ball/BallStateFactory.h"
#include "game/core/SceneRefs.h"
#include "game/trail/TrailMaker.h"

namespace pb {

Ball::SceneObjSettings Ball::SceneObjSettings::Read(const JsonReader& json, const SceneRefs& refs) {
    json.ExpectOnlyKeys(
        {"ballObj", "auSourceBall", "rigiBall", "colliderBall", "meshRen", "trail"});
    SceneObjSettings s;
    s.ballObj = &refs.TransformOf(json, "ballObj");
    s.auSourceBall = &refs.Get<AudioSource>(json, "auSourceBall");
    s.rigiBall = &refs.Get<Rigidbody2D>(json, "rigiBall");
    // Any kind of 2D collider will do.
    GameObject& colliderObj = refs.Object(json, "colliderBall");
    s.colliderBall = colliderObj.GetComponent<Collider2D>();
    // GetComponent gives null when the object lacks such a component, and ColliderBall()
    // dereferences this pointer unchecked, so the test belongs here.
    if (!s.colliderBall)
        json.FailAt("colliderBall", "object \"" + colliderObj.Path() + "\" has no 2D collider");
    s.meshRen = &refs.Get<MeshRenderer>(json, "meshRen");
    s.trail = &refs.Get<TrailMaker>(json, "trail");
    return s;
}

Ball::Ball(Scene& scene, SceneObjSettings sceneSettings, BallStateFactory& stateFactory)
    : scene_(scene), sceneSettings_(sceneSettings), stateFactory_(stateFactory) {}

Ball::~Ball() = default;

void Ball::Initialize() {
    // Overwrites a radius given earlier, so SetRadius lasts only when called after Initialize.
    radius_ = TransBall().localScale().x;
    // Needs a shared_ptr that already owns the ball, so this cannot move into the constructor.
    auto self = shared_from_this();
    BallHooks::TriggerEnter2D.Add(self, &Ball::TriggerEnter);
    BallHooks::CollisionEnter2D.Add(self, &Ball::CollisionEnter);
    BallHooks::CollisionExit2D.Add(self, &Ball::CollisionExit);
}

void Ball::Tick() {
    // A local reference: the state may replace itself from inside its Update.
    if (auto state = state_) state->Update();
}

void Ball::ChangeState(BallStates state) {
    if (state_) state_->Stop();
    // Both state_ and currentState_ are replaced before Start runs, so a Start that asks the ball
    // about its state already sees the new one.
    state_ = stateFactory_.Create(state);
    currentState_ = state;
    scene_.engine().trace().State("Ball", BallStateName(state));
    state_->Start();
}

void Ball::SetActive(bool isActive) { TransBall().gameObject().SetActive(isActive); }

void Ball::ClearTrail() { Trails().Clear(); }

// Each handler keeps the state alive for its whole call: an outcome it raises can change
// the ball's state before it returns.
void Ball::TriggerEnter(Collider2D* other) {
    // The states take the collider by reference, so null has to stop here.
    if (!other) return;
    if (auto state = state_) state->TriggerEnter(*other);
}

void Ball::CollisionEnter(const Collision2D& coll) {
    if (auto state = state_) state->CollisionEnter(coll);
}

void Ball::CollisionExit(const Collision2D& coll) {
    if (auto state = state_) state->CollisionExit(coll);
}

}  // namespace pb
