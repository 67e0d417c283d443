#pragma once
// Wall-clock time for what the game records and compares by calendar day (analytics dates,
// event times). Frame timing never comes from here; it is the engine's Time.

#include <chrono>

namespace pb {

/// Implementations are safe to call from any thread.
class WallClock {
  public:
    virtual ~WallClock() = default;
    /// The current instant.
    virtual std::chrono::system_clock::time_point UtcNow() const = 0;
    /// The current date and time on the device's wall clock (its time zone applied).
    virtual std::chrono::local_seconds LocalNow() const = 0;
};

}  // namespace pb
