#pragma once
// The cursor swings beside the ball between two angles: the aim. The swing follows
// t = (sin(pi/2 + time x speed) + 1) / 2, so it starts at angleEnd and eases at both ends.

#include <memory>

#include "engine/math/Quaternion.h"
#include "game/ball/PunchState.h"
#include "game/core/Lazy.h"

namespace pb {

class Ball;
class JsonReader;
class Time;
class Transform;

class PunchStateRotate : public PunchState {
  public:
    /// Designer values; every field is required.
    struct Settings {
        /// Degrees about the screen's z axis; the swing reaches it after pi / rotateSpeed s.
        float angleStart = 0;
        /// Degrees; the swing starts here.
        float angleEnd = 0;
        /// Radians per second: one back-and-forth takes 2 pi / rotateSpeed seconds.
        float rotateSpeed = 0;

        float AngleStart() const { return angleStart; }
        float AngleEnd() const { return angleEnd; }
        float RotateSpeed() const { return rotateSpeed; }

        static Settings Read(const JsonReader& json);
    };

    class Factory {
      public:
        Factory(Settings settings, Lazy<PunchCursor> punchCursor, Lazy<Ball> ball)
            : settings_(settings), punchCursor_(std::move(punchCursor)), ball_(std::move(ball)) {}
        std::shared_ptr<PunchStateRotate> Create() const {
            return std::make_shared<PunchStateRotate>(settings_, punchCursor_.Get(), ball_.Get());
        }

      private:
        Settings settings_;
        Lazy<PunchCursor> punchCursor_;
        Lazy<Ball> ball_;
    };

    PunchStateRotate(Settings settings, PunchCursor& punchCursor, Ball& ball);

    void Start() override;
    void Update() override;
    void Stop() override;

    /// Swing time accumulated since Start.
    float StartTime() const { return startTime_; }

    /// Normalised linear interpolation, the shorter way round; t clamped to 0..1.
    static Quat Nlerp(Quat a, Quat b, float t);

  private:
    Settings settings_;
    Ball& ball_;
    Transform& punchDirHolder_;
    const Time& time_;
    Quat qStart_{};
    Quat qEnd_{};
    bool canRotate_ = false;
    float startTime_ = 0;
};

}  // namespace pb
