/*
 * Swaps the hidden ball for a hurt animation and leaves the state when that animation reaches its
 * last frame. Start places and shows the hurt object, and a routine sets the animator's parameter
 * at the end of the frame. Update then compares the shown sprite with lastPic each frame and, on a
 * match, starts IEStop, which cleans up and changes the ball's state to None.
 */
#include "game/ball/BallStateDead.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/time/Routine.h"
#include "game/ball/Ball.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/SceneRefs.h"
#include "game/trail/TrailMaker.h"

namespace pb {

namespace {

// The animator may hand out its own copy of a frame, so a frame is also matched by name.
bool SameSprite(const std::shared_ptr<Sprite>& shown, const std::shared_ptr<Sprite>& wanted) {
    // Two nulls do not count as a match, so a renderer without a sprite never ends the state.
    if (!shown || !wanted) return false;
    return shown == wanted || shown->name() == wanted->name();
}

}  // namespace

Routine BallStateDead::IESetBoolToAnimator(std::shared_ptr<BallStateDead> self, bool value) {
    co_await EndOfFrame{};
    self->sceneSettings_.Hurt().SetBool(_isHurt, value);
}

Routine BallStateDead::IEStop(std::shared_ptr<BallStateDead> self) {
    co_await EndOfFrame{};
    const SceneObjSettings& scene = self->sceneSettings_;
    scene.Hurt().SetBool(_isHurt, false);
    // A last frame left in the renderer could match in Update on the next death and end that
    // animation at once.
    scene.HurtSpriteRen().SetSprite(nullptr);
    scene.Hurt().gameObject().SetActive(false);
    // Runs Stop on this state and drops the ball's reference to it; self keeps the object alive
    // until the routine returns.
    self->ball.ChangeState(BallStates::None);
}

BallStateDead::Settings BallStateDead::Settings::Read(const JsonReader& json, Engine& engine) {
    json.ExpectOnlyKeys({"lastPic"});
    Settings s;
    std::string name = json.String("lastPic");
    s.lastPic = engine.renderAssets().LoadSprite(name);
    if (!s.lastPic) json.FailAt("lastPic", "no sprite \"" + name + "\"");
    return s;
}

BallStateDead::SceneObjSettings BallStateDead::SceneObjSettings::Read(const JsonReader& json,
                                                                      const SceneRefs& refs) {
    json.ExpectOnlyKeys({"hurt", "hurtSpriteRen"});
    SceneObjSettings s;
    s.hurt = &refs.Get<Animator>(json, "hurt");
    s.hurtSpriteRen = &refs.Get<SpriteRenderer>(json, "hurtSpriteRen");
    return s;
}

BallStateDead::BallStateDead(Settings settings, SceneObjSettings sceneSettings,
                             AsyncProcessor& asynProc, Ball& ball)
    : BallState(ball),
      settings_(std::move(settings)),
      sceneSettings_(sceneSettings),
      asynProc_(asynProc) {}

void BallStateDead::Start() {
    // The trail of the last shot stays drawn where it is while the ball is hidden.
    ball.Trails().transform().SetParent(nullptr);
    // Hiding the ball hides everything parented to it, so the trail has to be detached before
    // this.
    ball.SetActive(false);
    GameObject& hurt = sceneSettings_.Hurt().gameObject();
    hurt.transform().SetPosition(ball.Position());
    hurt.SetActive(true);
    asynProc_.StartRoutine(IESetBoolToAnimator(Self(), true));
}

void BallStateDead::Update() {
    SpriteRenderer& frame = sceneSettings_.HurtSpriteRen();
    GameObject& hurt = sceneSettings_.Hurt().gameObject();
    // The sprite alone is not enough: a hidden hurt object may still hold the last frame.
    if (SameSprite(frame.sprite(), settings_.lastPic) && hurt.activeInHierarchy())
        asynProc_.StartRoutine(IEStop(Self()));
}

std::shared_ptr<BallStateDead> BallStateDead::Self() {
    return std::static_pointer_cast<BallStateDead>(shared_from_this());
}

// Also covers a change of state before the last frame was reached, when IEStop has not hidden the
// object.
void BallStateDead::Stop() { sceneSettings_.Hurt().gameObject().SetActive(false); }

}  // namespace pb
