#pragma once
// One thing the desktop analytics keeps: an event with its parameters or a user property's
// new value, stamped with the time it was logged.

#include <string>
#include <vector>

#include "engine/platform/AnalyticsParameter.h"

namespace pb {

struct AnalyticsRecord {
    enum class Kind { Event, UserProperty };

    Kind kind = Kind::Event;
    /// UTC, ISO 8601 with milliseconds: "2026-12-25T09:30:00.000Z".
    std::string time;
    std::string name;
    /// Events only.
    std::vector<AnalyticsParameter> params;
    /// User properties only.
    std::string value;
};

}  // namespace pb
