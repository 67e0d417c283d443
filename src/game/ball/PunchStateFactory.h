#pragma once
// Builds a fresh cursor state object for a PunchStates value.

#include <memory>

#include "game/ball/PunchStateNotShown.h"
#include "game/ball/PunchStatePower.h"
#include "game/ball/PunchStateRotate.h"
#include "game/ball/PunchStates.h"

namespace pb {

class PunchStateFactory {
  public:
    PunchStateFactory(PunchStatePower::Factory punchStateFact,
                      PunchStateRotate::Factory punchStateRotateFact,
                      PunchStateNotShown::Factory punchStateNotShownFact)
        : power_(std::move(punchStateFact)),
          rotate_(std::move(punchStateRotateFact)),
          notShown_(std::move(punchStateNotShownFact)) {}

    /// A new object on every call. A value outside the enumeration is a programming error
    /// (std::logic_error).
    std::shared_ptr<PunchState> Create(PunchStates state) const;

  private:
    PunchStatePower::Factory power_;
    PunchStateRotate::Factory rotate_;
    PunchStateNotShown::Factory notShown_;
};

}  // namespace pb
