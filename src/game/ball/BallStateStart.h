#pragma once
// The ball sits still on the current hole's ball spot, waiting for the shot.

#include <memory>

#include "game/ball/BallState.h"
#include "game/core/Lazy.h"

namespace pb {

class LevelsManager;

class BallStateStart : public BallState {
  public:
    class Factory {
      public:
        Factory(Lazy<Ball> ball, Lazy<LevelsManager> levels)
            : ball_(std::move(ball)), levels_(std::move(levels)) {}
        std::shared_ptr<BallStateStart> Create() const {
            return std::make_shared<BallStateStart>(ball_.Get(), levels_.Get());
        }

      private:
        Lazy<Ball> ball_;
        Lazy<LevelsManager> levels_;
    };

    BallStateStart(Ball& ball, LevelsManager& levels) : BallState(ball), levels_(levels) {}

    /// Stops the body, clears the trail, shows the ball on the spot (raised by half the
    /// radius) and makes its audio source audible again.
    void Start() override;
    void Update() override {}

  private:
    LevelsManager& levels_;
};

}  // namespace pb
