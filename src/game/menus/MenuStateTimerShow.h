#pragma once
// The HUD while a level is played: the shot clock empties over a fixed time, ticks and
// shakes when little time is left and raises the time-up event when it is empty; the close
// button ends the run.

#include <memory>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "game/core/AudioClipHolder.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class AudioPlayer;
class Ball;
class Engine;
class Image;
class JsonReader;

class MenuStateTimerShow : public MenuState {
  public:
    /// Designer values.
    struct Settings {
        /// The clock's ticking, played as the menu source's own clip.
        AudioClipHolder clockTick;
        /// Seconds the clock takes from its fill at the start to empty.
        float timeCountDown = 10;
        /// Radius of the clock's shake, in canvas units.
        float shakeIntensity = 5;
        /// Fill fraction (0.1 to 0.6) below which the clock ticks and shakes.
        float startShake = 0.3f;

        const AudioClipHolder& ClockTick() const { return clockTick; }
        float TimeCountDown() const { return timeCountDown; }
        float StartShake() const { return startShake; }
        float ShakeIntensity() const { return shakeIntensity; }

        static Settings Read(const JsonReader& json, Engine& engine);
    };

    class Factory {
      public:
        Factory(Settings settings, Lazy<AudioPlayer> auPlayer, Lazy<MenuHandler> menuHandler,
                Lazy<Ball> ball)
            : settings_(std::move(settings)),
              auPlayer_(std::move(auPlayer)),
              menuHandler_(std::move(menuHandler)),
              ball_(std::move(ball)) {}
        std::shared_ptr<MenuStateTimerShow> Create() const {
            auto state = std::make_shared<MenuStateTimerShow>(settings_, auPlayer_.Get(),
                                                              menuHandler_.Get());
            state->SetBall(ball_.Get());
            return state;
        }

      private:
        Settings settings_;
        Lazy<AudioPlayer> auPlayer_;
        Lazy<MenuHandler> menuHandler_;
        Lazy<Ball> ball_;
    };

    /// `auPlayer` is a single of the bindings and outlives the state.
    MenuStateTimerShow(Settings settings, AudioPlayer& auPlayer, MenuHandler& menuHandler);

    /// Member injection: the ball whose audio source the close button mutes.
    void SetBall(Ball& ball) { ball_ = &ball; }

    /// Shows the HUD with the close button and starts the clock routine of this visit.
    void Start() override;
    /// Ticking from the first frame under startShake, shaking from the next.
    void Update() override;
    /// Ends the count (the routine stops at its next step), the ticking and the shake.
    void Stop() override;

    /// Listener of MenuEvent::OnBtnClose while current: click, mute the ball, end the run.
    void ClickBtnClose();

    /// The clock routine: `target`'s fill runs from where it stands to `desireFillAmount`
    /// over `duration` seconds of game time, one step at the end of each frame, while
    /// `self` is shown; at the end it stops the menu source and raises GameEvent::OnTimeUp.
    static Routine ChangeFillAmount(std::shared_ptr<MenuStateTimerShow> self, Image& target,
                                    float desireFillAmount, float duration);

    bool IsTimeShow() const { return isTimeShow_; }
    bool CanShake() const { return canShake_; }

  private:
    Settings settings_;
    AudioPlayer& auPlayer_;
    Ball* ball_ = nullptr;
    bool isTimeShow_ = false;
    bool canShake_ = false;
    Vec3 initPos_{};
};

}  // namespace pb
