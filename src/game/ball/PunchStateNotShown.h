#pragma once
// The cursor is hidden (between the strike and the next hole, and at game over).

#include <memory>

#include "game/ball/PunchState.h"
#include "game/core/Lazy.h"

namespace pb {

class PunchStateNotShown : public PunchState {
  public:
    class Factory {
      public:
        explicit Factory(Lazy<PunchCursor> punchCursor) : punchCursor_(std::move(punchCursor)) {}
        std::shared_ptr<PunchStateNotShown> Create() const {
            return std::make_shared<PunchStateNotShown>(punchCursor_.Get());
        }

      private:
        Lazy<PunchCursor> punchCursor_;
    };

    explicit PunchStateNotShown(PunchCursor& punchCursor) : PunchState(punchCursor) {}

    void Start() override;
    void Update() override {}
};

}  // namespace pb
