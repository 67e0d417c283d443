#pragma once
// The ball is ignored: it stays where physics leaves it and its contacts change nothing
// (after it dropped into the hole, and after the hurt animation).

#include <memory>

#include "game/ball/BallState.h"
#include "game/core/Lazy.h"

namespace pb {

class BallStateNone : public BallState {
  public:
    class Factory {
      public:
        explicit Factory(Lazy<Ball> ball) : ball_(std::move(ball)) {}
        std::shared_ptr<BallStateNone> Create() const {
            return std::make_shared<BallStateNone>(ball_.Get());
        }

      private:
        Lazy<Ball> ball_;
    };

    explicit BallStateNone(Ball& ball) : BallState(ball) {}

    void Update() override {}
};

}  // namespace pb
