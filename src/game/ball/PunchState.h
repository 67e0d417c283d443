#pragma once
// Base of the shot cursor's states: one object per visit, built by PunchStateFactory.

#include <memory>

namespace pb {

class PunchCursor;

class PunchState : public std::enable_shared_from_this<PunchState> {
  public:
    explicit PunchState(PunchCursor& punchCursor) : punchCursor(punchCursor) {}
    virtual ~PunchState() = default;
    PunchState(const PunchState&) = delete;
    PunchState& operator=(const PunchState&) = delete;

    /// Once, when the state becomes current.
    virtual void Start() = 0;
    /// Every frame while the state is current.
    virtual void Update() = 0;
    /// Once, when the state is replaced.
    virtual void Stop() {}

  protected:
    PunchCursor& punchCursor;
};

}  // namespace pb
