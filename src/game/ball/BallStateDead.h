#pragma once
// The run has ended: the ball vanishes, its last trail stays where it was, and a short hurt
// animation plays in its place. When the animation shows its last frame the hurt object is
// hidden and the ball's state becomes None.

#include <memory>
#include <string_view>

#include "engine/time/Routine.h"
#include "game/ball/BallState.h"
#include "game/core/Lazy.h"

namespace pb {

class Animator;
class AsyncProcessor;
class Engine;
class JsonReader;
class SceneRefs;
class Sprite;
class SpriteRenderer;

class BallStateDead : public BallState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// The hurt animation's last frame (a sprite of the render assets).
        std::shared_ptr<Sprite> lastPic;

        const std::shared_ptr<Sprite>& LastPic() const { return lastPic; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references.
    struct SceneObjSettings {
        /// The hurt animation; its object is shown only while the animation plays.
        Animator* hurt = nullptr;
        /// Shows the frames of that animation.
        SpriteRenderer* hurtSpriteRen = nullptr;

        Animator& Hurt() const { return *hurt; }
        SpriteRenderer& HurtSpriteRen() const { return *hurtSpriteRen; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// The animator's boolean parameter that plays the hurt animation.
    static constexpr std::string_view _isHurt = "IsHurt";

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings sceneSettings, Lazy<AsyncProcessor> asynProc,
                Lazy<Ball> ball)
            : settings_(std::move(settings)),
              sceneSettings_(sceneSettings),
              asynProc_(std::move(asynProc)),
              ball_(std::move(ball)) {}
        std::shared_ptr<BallStateDead> Create() const {
            return std::make_shared<BallStateDead>(settings_, sceneSettings_, asynProc_.Get(),
                                                   ball_.Get());
        }

      private:
        Settings settings_;
        SceneObjSettings sceneSettings_;
        Lazy<AsyncProcessor> asynProc_;
        Lazy<Ball> ball_;
    };

    BallStateDead(Settings settings, SceneObjSettings sceneSettings, AsyncProcessor& asynProc,
                  Ball& ball);

    void Start() override;
    void Update() override;
    void Stop() override;

  private:
    /// Waits for the end of the frame, then sets the hurt parameter to `value`.
    static Routine IESetBoolToAnimator(std::shared_ptr<BallStateDead> self, bool value);
    /// Waits for the end of the frame, ends the animation and leaves the state.
    static Routine IEStop(std::shared_ptr<BallStateDead> self);
    std::shared_ptr<BallStateDead> Self();

    Settings settings_;
    SceneObjSettings sceneSettings_;
    AsyncProcessor& asynProc_;
};

}  // namespace pb
