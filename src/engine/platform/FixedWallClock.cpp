/*
 * Keeps local time as one atomic count of seconds and derives UTC from it, so the two cannot drift
 * apart.
 */
#include "engine/platform/FixedWallClock.h"

namespace pb {

FixedWallClock::FixedWallClock(std::chrono::local_seconds local, std::chrono::seconds utcOffset)
    : localSeconds_(local.time_since_epoch().count()), utcOffset_(utcOffset) {}

// With an offset of two hours, a local time of 12:00 gives 10:00 UTC.
std::chrono::system_clock::time_point FixedWallClock::UtcNow() const {
    return std::chrono::system_clock::time_point{std::chrono::seconds{localSeconds_.load()} -
                                                 utcOffset_};
}

std::chrono::local_seconds FixedWallClock::LocalNow() const {
    return std::chrono::local_seconds{std::chrono::seconds{localSeconds_.load()}};
}

void FixedWallClock::Set(std::chrono::local_seconds local) {
    localSeconds_.store(local.time_since_epoch().count());
}

// Added atomically, so advances from several threads all count.
void FixedWallClock::Advance(std::chrono::seconds by) { localSeconds_.fetch_add(by.count()); }

}  // namespace pb
