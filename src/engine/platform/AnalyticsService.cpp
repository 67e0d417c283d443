/*
 * Maps each dependency-check status to a fixed lower-case phrase; an integer cast to a value
 * outside the enumeration passes the switch and gives "unknown".
 */
#include "engine/platform/AnalyticsService.h"

namespace pb {

std::string_view AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available:
            return "available";
        case AnalyticsStatus::StorageUnavailable:
            return "storage unavailable";
        case AnalyticsStatus::PlatformUnavailable:
            return "platform unavailable";
        case AnalyticsStatus::Failed:
            return "failed";
    }
    return "unknown";
}

}  // namespace pb
