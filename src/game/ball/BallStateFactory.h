#pragma once
// Builds a fresh ball state object for a BallStates value.

#include <memory>

#include "game/ball/BallStateDead.h"
#include "game/ball/BallStateNone.h"
#include "game/ball/BallStatePunched.h"
#include "game/ball/BallStateStart.h"
#include "game/ball/BallStates.h"

namespace pb {

class BallStateFactory {
  public:
    BallStateFactory(BallStateStart::Factory stateStartFactory,
                     BallStatePunched::Factory statePunchFactory,
                     BallStateDead::Factory stateDeadFactory,
                     BallStateNone::Factory stateNoneFactory)
        : start_(std::move(stateStartFactory)),
          punched_(std::move(statePunchFactory)),
          dead_(std::move(stateDeadFactory)),
          none_(std::move(stateNoneFactory)) {}

    /// A new object on every call. A value outside the enumeration is a programming error
    /// (std::logic_error).
    std::shared_ptr<BallState> Create(BallStates state) const;

  private:
    BallStateStart::Factory start_;
    BallStatePunched::Factory punched_;
    BallStateDead::Factory dead_;
    BallStateNone::Factory none_;
};

}  // namespace pb
