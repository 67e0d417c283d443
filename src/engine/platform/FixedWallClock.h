#pragma once
// A clock that says what it is told (tests): local time and UTC move together, `utcOffset`
// apart.

#include <atomic>
#include <chrono>

#include "engine/platform/WallClock.h"

namespace pb {

class FixedWallClock final : public WallClock {
  public:
    /// Starts at `local`, which lies `utcOffset` ahead of UTC.
    explicit FixedWallClock(std::chrono::local_seconds local,
                            std::chrono::seconds utcOffset = std::chrono::seconds{0});

    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::local_seconds LocalNow() const override;

    /// Moves the clock to `local` (any thread).
    void Set(std::chrono::local_seconds local);
    void Advance(std::chrono::seconds by);

  private:
    std::atomic<long long> localSeconds_;
    std::chrono::seconds utcOffset_;
};

}  // namespace pb
