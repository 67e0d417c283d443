#pragma once
// The ball's flight, from the strike until the shot ends. The strike turns the cursor's aim
// and power into an impulse; the contacts then decide the outcome and the rewards: the hole
// completes the level, a side bound ends the run, coins are collected, the flag before any
// ground contact pays the chip-in bonus, and hard enough bounces make a sound.

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "game/ball/BallState.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/core/PrefsCenter.h"

namespace pb {

class AsyncProcessor;
class AudioPlayer;
class Engine;
class JsonReader;
class Material;
class PhysicsMaterial2D;
class PunchCursor;
class LevelsManager;
class SceneRefs;
class TextMesh;
class Time;
class Transform;

class BallStatePunched : public BallState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// Impulse per unit of the cursor's power coefficient.
        float punchForce = 0;
        AudioClipHolder punchSound;
        /// The bounce sound.
        AudioClipHolder fallSound;
        /// A bounce sounds if the vertical velocity before it was below this ...
        float lessYVel = 0;
        /// ... or if the absolute horizontal velocity before it was above this.
        float biggerXVel = 0;
        /// Seconds since the last course contact before a bounce may sound again.
        float soundFrequency = 0;
        AudioClipHolder flagSound;
        AudioClipHolder chipInSound;
        AudioClipHolder holeInOne;
        AudioClipHolder coinSound;
        /// Material of the chip-in bonus icon; its colour is animated.
        std::shared_ptr<Material> matCoinsExtra;
        /// The ball collider's material after the flag or any trigger.
        std::shared_ptr<PhysicsMaterial2D> ballMatInHole;
        std::string nameBoundRight;
        std::string nameBoundLeft;

        float PunchForce() const { return punchForce; }
        const AudioClipHolder& PunchSound() const { return punchSound; }
        const AudioClipHolder& FallSound() const { return fallSound; }
        float LessYVel() const { return lessYVel; }
        float BiggerXVel() const { return biggerXVel; }
        float BallSoundFrequency() const { return soundFrequency; }
        const AudioClipHolder& FlagSound() const { return flagSound; }
        const AudioClipHolder& ChipInSound() const { return chipInSound; }
        const AudioClipHolder& HoleInOneSound() const { return holeInOne; }
        const AudioClipHolder& CoinSound() const { return coinSound; }
        const std::shared_ptr<Material>& MatCoinsExtra() const { return matCoinsExtra; }
        const std::shared_ptr<PhysicsMaterial2D>& BallMatInHole() const { return ballMatInHole; }
        const std::string& NameBoundRight() const { return nameBoundRight; }
        const std::string& NameBoundLeft() const { return nameBoundLeft; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    /// Scene references: the chip-in bonus object (an icon and a text).
    struct SceneObjSettings {
        Transform* extraCoins = nullptr;
        /// The bonus object's text mesh that shows the amount.
        TextMesh* txtCoinsExtraAdd = nullptr;

        Transform& ExtraCoinsTrans() const { return *extraCoins; }
        TextMesh& TxtCoinsExtraAdd() const { return *txtCoinsExtraAdd; }

        static SceneObjSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    /// Object names the contacts are told apart by (content of the level templates).
    static constexpr std::string_view kHoleName = "LevelCompleteCollider";
    static constexpr std::string_view kCoinPrefix = "Coin";
    static constexpr std::string_view kFlagPart = "Flag";
    static constexpr std::string_view kUpPart = "Up";
    static constexpr std::string_view kGroundPart = "Ground";
    /// Seconds after the strike during which a course contact does not count as ground.
    static constexpr float kGroundGrace = 0.02f;

    class Factory {
      public:
        Factory(Settings settings, SceneObjSettings scSettings, Lazy<Ball> ball,
                Lazy<PunchCursor> punchCursor, Lazy<LevelsManager> lvlManager,
                Lazy<AsyncProcessor> asyncProcessor, Lazy<AudioPlayer> auPlayer)
            : settings_(std::move(settings)),
              scSettings_(scSettings),
              ball_(std::move(ball)),
              punchCursor_(std::move(punchCursor)),
              lvlManager_(std::move(lvlManager)),
              asyncProcessor_(std::move(asyncProcessor)),
              auPlayer_(std::move(auPlayer)) {}
        std::shared_ptr<BallStatePunched> Create() const {
            return std::make_shared<BallStatePunched>(settings_, scSettings_, ball_.Get(),
                                                      punchCursor_.Get(), lvlManager_.Get(),
                                                      asyncProcessor_.Get(), auPlayer_.Get());
        }

      private:
        Settings settings_;
        SceneObjSettings scSettings_;
        Lazy<Ball> ball_;
        Lazy<PunchCursor> punchCursor_;
        Lazy<LevelsManager> lvlManager_;
        Lazy<AsyncProcessor> asyncProcessor_;
        Lazy<AudioPlayer> auPlayer_;
    };

    BallStatePunched(Settings settings, SceneObjSettings scSettings, Ball& ball,
                     PunchCursor& punchCursor, LevelsManager& lvlManager,
                     AsyncProcessor& asyncProcessor, AudioPlayer& auPlayer);

    /// The strike.
    void Start() override;
    void Update() override;
    void Stop() override;
    void TriggerEnter(Collider2D& other) override;
    void CollisionEnter(const Collision2D& other) override;
    void CollisionExit(const Collision2D& coll) override;

    /// Pays and shows the chip-in bonus above the flag.
    void ExtraCoinsEarn();

    bool IsGroundTouch() const { return isGroundTouch_; }
    Vec2 LastVelocity() const { return lastVelocity_; }
    bool CanMeasure() const { return canMeasure_; }
    float TimeNoFallSound() const { return timeNoFallSound_; }

  private:
    static Routine WaitAndGround(std::shared_ptr<BallStatePunched> self, float waitTime);
    void CourseContact();
    void CollectCoin(Collider2D& coin);
    void Play(const AudioClipHolder& clip);

    Settings settings_;
    SceneObjSettings scSettings_;
    PunchCursor& punchCursor_;
    LevelsManager& levelManager_;
    AsyncProcessor& asyncProcessor_;
    AudioPlayer& auPlayer_;
    Engine& engine_;
    PrefsCenter prefs_;

    bool isGroundTouch_ = false;
    Vec2 lastVelocity_{};
    bool canMeasure_ = true;
    float timeNoFallSound_ = 0;
};

}  // namespace pb
