#pragma once
// The shot cursor: a holder object at the ball whose first child holds a row of dots. It
// swings for the aim and lights its dots for the power; the strike reads the direction to
// the last dot and the power coefficient. A state machine with one fresh state object per
// change, driven by the game controller.

#include <memory>
#include <vector>

#include "game/ball/PunchStates.h"

namespace pb {

class JsonReader;
class PunchState;
class PunchStateFactory;
class Scene;
class SceneRefs;
class SpriteRenderer;
class Transform;

/// Built once per scene. Main thread only.
class PunchCursor {
  public:
    /// Scene references.
    struct SceneObjSettings {
        /// The holder; its first child's children are the dots, each with a SpriteRenderer.
        Transform* punchDirHolder = nullptr;

        Transform& PunchDirHolder() const { return *punchDirHolder; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// Designer values; every field is required.
    struct Settings {
        /// Alpha of a faded dot, 0 to 1.
        float dotOpacity = 0.3f;

        float DotOpacity() const { return dotOpacity; }

        static Settings Read(const JsonReader& json);
    };

    /// `stateFactory` is a single of the bindings and outlives the cursor.
    PunchCursor(Scene& scene, SceneObjSettings scSettings, Settings settings,
                PunchStateFactory& stateFactory);
    ~PunchCursor();
    PunchCursor(const PunchCursor&) = delete;
    PunchCursor& operator=(const PunchCursor&) = delete;

    /// Collects the dots and hides the cursor. Throws ContentError when the holder has no
    /// first child, a dot has no SpriteRenderer, or there is no dot at all.
    void Initialize();
    /// Forwards the frame to the current state.
    void Tick();

    /// Stops the current state, then starts a new object for `state`.
    void ChangeState(PunchStates state);
    PunchStates CurrentState() const { return currentState_; }
    /// Null before Initialize.
    PunchState* State() const { return state_.get(); }

    /// The dots in child order.
    const std::vector<SpriteRenderer*>& CursorDots() const { return cursorDots_; }
    /// The last dot: the shot goes from the ball towards it. Set by Initialize.
    Transform& LastCursotDot() const { return *lastCursorDot_; }
    /// 1-based position of the dot the charge changed last; 0 until the first charge step of
    /// the scene and never reset between shots.
    int PowerCoeff() const { return powerCoeff_; }
    void SetPowerCoeff(int value) { powerCoeff_ = value; }
    Transform& PunchDirHolder() const { return scSettings_.PunchDirHolder(); }
    float DotOpacity() const { return settings_.dotOpacity; }

    Scene& scene() const { return scene_; }

  private:
    Scene& scene_;
    SceneObjSettings scSettings_;
    Settings settings_;
    PunchStateFactory& stateFactory_;
    std::shared_ptr<PunchState> state_;
    PunchStates currentState_ = PunchStates::NotShown;
    std::vector<SpriteRenderer*> cursorDots_;
    Transform* lastCursorDot_ = nullptr;
    int powerCoeff_ = 0;
};

}  // namespace pb
