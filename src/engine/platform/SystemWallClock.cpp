#include "engine/platform/SystemWallClock.h"

#include <ctime>

namespace pb {

std::chrono::system_clock::time_point SystemWallClock::UtcNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::local_seconds SystemWallClock::LocalNow() const {
    using namespace std::chrono;
    std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    // tm_sec may be 60 on a leap second; the sum still lands on the right day.
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace pb
