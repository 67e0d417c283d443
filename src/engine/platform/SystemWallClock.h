#pragma once
// The device's clock and time zone.

#include "engine/platform/WallClock.h"

namespace pb {

class SystemWallClock final : public WallClock {
  public:
    std::chrono::system_clock::time_point UtcNow() const override;
    std::chrono::local_seconds LocalNow() const override;
};

}  // namespace pb
