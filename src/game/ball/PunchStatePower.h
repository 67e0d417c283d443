#pragma once
// The charge: while the press lasts the cursor's dots light up one by one, then go out one by
// one, again and again, one step every `interval` seconds of game time. Each step that
// changes a dot makes that dot's 1-based position the cursor's power coefficient; the step
// after the last dot of a run only turns the direction.

#include <memory>

#include "game/ball/PunchState.h"
#include "game/core/Lazy.h"

namespace pb {

class JsonReader;
class Time;

class PunchStatePower : public PunchState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// Alpha of a lit dot, 0 to 1.
        float alphaSelectedDot = 1;
        /// Seconds between two steps.
        float interval = 0.1f;

        float AlphaSelectedCursorDot() const { return alphaSelectedDot; }
        float Interval() const { return interval; }

        static Settings Read(const JsonReader& json);
    };

    class Factory {
      public:
        Factory(Lazy<PunchCursor> punchCursor, Settings settings)
            : punchCursor_(std::move(punchCursor)), settings_(settings) {}
        std::shared_ptr<PunchStatePower> Create() const {
            return std::make_shared<PunchStatePower>(punchCursor_.Get(), settings_);
        }

      private:
        Lazy<PunchCursor> punchCursor_;
        Settings settings_;
    };

    PunchStatePower(PunchCursor& punchCursor, Settings settings);

    void Start() override;
    void Update() override;

    bool IsPowerUp() const { return isPowerUp_; }

  private:
    /// One step of the animation.
    void AnimPower();

    Settings settings_;
    const Time& time_;
    bool isPowerUp_ = true;
    int punchDotsCount_ = 0;
    double nextTime_ = 0;
};

}  // namespace pb
